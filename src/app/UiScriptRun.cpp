// Replaying a parsed script against the UI (kept apart from the parsing, which needs no UI).
#include "app/UiScript.h"

#include "platform/runtime/Log.h"
#include "platform/ui/UiDriver.h"

namespace app {

bool UiScript::RunDue(double now) {
    engine::ui::UiDriver driver;
    while (next_ < steps_.size() && steps_[next_].at <= now) {
        const UiStep& s = steps_[next_++];
        engine::ui::UiResult done;
        switch (s.kind) {
            case UiStep::Kind::Quit: return true;
            case UiStep::Kind::Press: done = driver.Press(s.path); break;
            case UiStep::Kind::Type: done = driver.Type(s.path, s.text); break;
            case UiStep::Kind::EndEdit: done = driver.EndEdit(s.path); break;
        }
        if (!done)
            engine::Log::Warning("SCRIPT: line " + std::to_string(s.line) + ": " + done.message);
    }
    return false;
}

}  // namespace app
