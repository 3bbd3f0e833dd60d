#pragma once
// The window's line for a run that saves nothing (a read-only data folder, a store that could
// not be opened): "PROGRESS NOT SAVED IN THIS RUN" along the bottom edge of every screen, above
// everything and taking no pointer hits, so the player knows before buying or racing that none
// of it is kept. The log says why, once, at start.
namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace app {

class NotSavedNotice {
public:
    static constexpr const char* kText = "PROGRESS NOT SAVED IN THIS RUN";

    // Shows the line, kept across scene loads, when the installed store does not save; the
    // line's object, or null when the run saves.
    static engine::SceneObject* ShowIfNotSaving(engine::Engine& engine);
};

}  // namespace app
