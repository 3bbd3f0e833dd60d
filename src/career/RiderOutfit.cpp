/*
 * Resolves an index into looks, records it, then recolours the materials already on the renderer,
 * at full opacity. A renderer with fewer than two materials gets only the colours it has room for.
 */
#include "career/RiderOutfit.h"

#include "career/CharacterScript.h"
#include "core/Keys.h"
#include "platform/render/Material.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"

void RiderOutfit::Start() {
    if (looks.empty()) return;
    const CharacterScript* chosen = gameObject().GetComponent<CharacterScript>();
    int index =
        chosen ? chosen->CurrentCharacter : engine::Prefs::GetInt(Keys::CurrentCharacter, 0);
    if (index < 0 || size_t(index) >= looks.size()) {
        engine::Log::Warning("RIDER: there is no rider " + std::to_string(index) +
                             "; dressing rider 0 instead");
        index = 0;
    }
    // Recorded before the renderer is looked up, so worn() gives the index even when no renderer
    // is set and nothing gets coloured.
    worn_ = index;
    engine::Renderer* renderer = rider.get();
    if (!renderer) return;
    const std::vector<engine::MaterialRef> slots = renderer->materials();
    const Look& look = looks[size_t(index)];
    if (slots.size() > 0 && slots[0]) slots[0]->color = engine::Vec4(look.suit, 1.0f);
    if (slots.size() > 1 && slots[1]) slots[1]->color = engine::Vec4(look.helmet, 1.0f);
}
