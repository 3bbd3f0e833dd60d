// The free-ride menu's rider preview and its profile canvas (name and avatar picture). Neither
// buys anything; only the typed name is stored, under its own key "playername".
#include <string>

#include "core/Keys.h"
#include "menu/UIManager.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

// Each wrapper fixes one rider number for ShowPlayer, counted from 1.
void UIManager::ShowPlayer1() { ShowPlayer(1); }
void UIManager::ShowPlayer2() { ShowPlayer(2); }
void UIManager::ShowPlayer3() { ShowPlayer(3); }
void UIManager::ShowPlayer4() { ShowPlayer(4); }
void UIManager::ShowPlayer5() { ShowPlayer(5); }

// Riders count from 1 and the lists from 0, so rider 3 switches on Players[2] and switches the
// other models off. The lock state then comes from the same position in PlayerImages.
void UIManager::ShowPlayer(int rider) {
    for (size_t k = 0; k < Players.size(); ++k)
        if (engine::SceneObject* model = Players[k].get()) model->SetActive(int(k) == rider - 1);
    PlayerCheckForLock(rider - 1, PlayerImages);
}

// The picture's tag is the lock state. With neither tag, a bad index or an empty slot, the button
// and the label stay as they were.
void UIManager::PlayerCheckForLock(int index, const ObjectList& Array) {
    if (index < 0 || size_t(index) >= Array.size() || !Array[size_t(index)]) return;
    const engine::SceneObject& picture = *Array[size_t(index)];
    bool unlocked = false;
    if (picture.CompareTag("UNLOCK")) {
        unlocked = true;
    } else if (!picture.CompareTag("LOCK")) {
        return;
    }
    if (engine::SceneObject* buy = PlayerPurchase.get()) buy->SetActive(!unlocked);
    if (engine::ui::Text* label = SelectedText.get()) label->setEnabled(unlocked);
}

void UIManager::sprite1() { SetProfileSprite(0); }
void UIManager::sprite2() { SetProfileSprite(1); }
void UIManager::sprite3() { SetProfileSprite(2); }
void UIManager::sprite4() { SetProfileSprite(3); }
void UIManager::sprite5() { SetProfileSprite(4); }

void UIManager::SetProfileSprite(int index) {
    // An index past the end changes neither picture, so a list of three sprites ignores sprite4
    // and sprite5.
    if (index < 0 || size_t(index) >= PLayerProfileImages.size()) return;
    const std::string& sprite = PLayerProfileImages[size_t(index)];
    if (engine::ui::Image* main = playerProfileMain.get()) main->sprite = sprite;
    if (engine::ui::Image* panel = playerProfilePanel.get()) panel->sprite = sprite;
}

void UIManager::PlayerNameManager() {
    engine::ui::InputField* input = PlayerInput.get();
    // Copied out before the field is emptied at the end; a missing field counts as an empty name.
    const std::string name = input ? input->text() : std::string();
    engine::Prefs::SetString(Keys::playername, name);
    // An empty name has been stored all the same, but the canvas stays open and the label keeps
    // its old text.
    if (!name.empty()) {
        if (engine::SceneObject* canvas = ProfileCanvas.get()) canvas->SetActive(false);
        if (engine::ui::Text* label = PlayerName.get()) label->text = name;
    }
    if (input) input->SetText("");
}
