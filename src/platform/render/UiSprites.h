#pragma once
// The game ships no image files, so every named sprite is drawn as shapes in its image's
// colour (see docs/ui-drawing.md for the catalogue): "lamp" a lit disc, "medal" a disc on a
// ribbon, "wrong-way" a U-turn arrow, "turbo" a lightning bolt, arrows, a steering wheel,
// avatars as head-and-shoulders, and so on. Unknown names draw a rounded tile in a colour of
// their own with the name's first letter, so a missing picture is visible but never garbage.
#include <cstdint>
#include <string_view>

#include "platform/render/UiBatch.h"

namespace engine {
class FontAtlas;
}

namespace engine::ui {

// What a sprite name is drawn as (several names may share a shape).
enum class SpriteShape : uint8_t {
    Unknown,
    Lamp,
    Medal,
    WrongWay,
    Turbo,
    ArrowRight,
    ArrowLeft,
    ArrowUp,
    ArrowDown,
    SteeringWheel,
    Checkmark,
    Knob,
    Coin,
    Star,
    Lock,
    Pause,
    Play,
    Disc,
    Ring,
    Panel,
    Gauge,
    PointingHand,
    Bike,
    Track,
    Avatar,
    Rider,
};

// The shape of a sprite name (case does not matter). Resolve once per name, not per frame.
SpriteShape ResolveSprite(std::string_view name);

// Draws a sprite of the resolved `shape`; `name` gives the colour of the shapes that have one of
// their own per name and the letter of an unknown one.
void DrawSprite(UiBatch& batch, SpriteShape shape, std::string_view name, const Rect& r, Color c,
                const FillPolygon& fill, const FontAtlas* font);

// Draws sprite `name` over r (canvas units), in colour c, cut to `fill`. Pieces that are not
// boxes or discs (arrow heads, bolts) are drawn only when the whole sprite shows. Resolves the
// name on every call; per-frame drawing keeps the resolved shape instead.
void DrawSprite(UiBatch& batch, std::string_view name, const Rect& r, Color c,
                const FillPolygon& fill, const FontAtlas* font);

// True for the names the catalogue draws as their own shape.
bool IsKnownSprite(std::string_view name);

// The largest square centred in r (round sprites keep their shape in any box).
Rect CentredSquare(const Rect& r);

}  // namespace engine::ui
