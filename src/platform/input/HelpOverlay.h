#pragma once
// The controls help (F1): a canvas above everything but pop-up lists, kept across scene loads,
// listing the keyboard and controller defaults the SDL input backend maps. It takes no pointer
// hits, so a game behind it keeps working.
#include <string>
#include <vector>

namespace engine {

class SceneObject;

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
    static SceneObject* canvas();
};

}  // namespace engine
