#pragma once
// The controls help (F1): a canvas above everything but pop-up lists, kept across scene loads,
// listing the keyboard and controller defaults the SDL input backend maps. It takes no pointer
// hits, so a game behind it keeps working.
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace app {

class HelpOverlay {
public:
    struct Row {
        std::string action, keyboard, controller;
    };
    // The rows shown, in order (the mapping in SdlInputBackend.h).
    static const std::vector<Row>& Rows();

    static void Toggle();
    static void SetShown(bool shown);
    static bool shown();
    // The canvas while it exists ("HelpOverlay").
    static engine::SceneObject* canvas();
    // Makes F1 (the input backend's help key) toggle the sheet.
    static void Listen();
};

}  // namespace app
