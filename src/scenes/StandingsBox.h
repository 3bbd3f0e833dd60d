#pragma once
// Keeps the in-race standings' backing as tall as the rows in use: the race fills as many rows
// as there are racers and leaves the rest empty. The box hangs from its top edge (pivot at the
// top), so the rows stay where they are; with no row in use it is hidden.
#include <vector>

#include "kit/ComponentLookup.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace scenes {

class StandingsBox : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Text>> names;  // each row's name text, top first
    float rowHeight = 32.0f;
    float padding = 16.0f;  // split above the first row and below the last

    void LateUpdate() override;
    // None without the race's live texts (the headless game): the rows it follows stay as
    // they are.
    unsigned char FrameCalls() const override;
    int rowsInUse() const;

private:
    Kestrix::OwnLookup<engine::ui::Image> image_;
    Kestrix::OwnLookup<engine::ui::RectTransform> rect_;
};

}  // namespace scenes
