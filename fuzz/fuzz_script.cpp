// --script files: parsed from text, and loaded from a file as the command line names it.
#include "FuzzSupport.h"
#include "app/UiScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = app::UiScript::Parse(fuzz::Text(data, size), "fuzz.txt", error);
    if (!script && error.empty()) __builtin_trap();
    if (script) {
        for (const app::UiStep& step : script->steps())
            if (!(step.at >= 0.0)) __builtin_trap();
    }
    return 0;
}
