/*
 * Copies the stored rider index into the component once, at start, with 0 as the default.
 */
#include "career/CharacterScript.h"

#include "core/Keys.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

void CharacterScript::Start() {
    engine::Log::Info(
        "Character material is Changing ............................................");
    CurrentCharacter = engine::Prefs::GetInt(Keys::CurrentCharacter, 0);
}
