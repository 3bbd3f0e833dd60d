#include "career/RiderOutfit.h"

#include "career/CharacterScript.h"
#include "core/Keys.h"
#include "platform/render/Material.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"

namespace {
void Paint(const engine::Ref<engine::Renderer>& r, engine::Vec3 colour) {
    engine::Renderer* renderer = r.get();
    if (!renderer) return;
    if (engine::MaterialRef m = renderer->material()) m->color = engine::Vec4(colour, 1.0f);
}
}  // namespace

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
    worn_ = index;
    Paint(suit, looks[size_t(index)].suit);
    Paint(helmet, looks[size_t(index)].helmet);
}
