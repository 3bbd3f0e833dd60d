#pragma once
// The game ships no image files, so every named sprite is drawn as shapes in its image's
// colour (see docs/ui-drawing.md for the catalogue): "lamp" a lit disc, "medal" a disc on a
// ribbon, "wrong-way" a U-turn arrow, "turbo" a lightning bolt, arrows, a steering wheel,
// avatars as head-and-shoulders, and so on. Unknown names draw a rounded tile in a colour of
// their own with the name's first letter, so a missing picture is visible but never garbage.
#include <string_view>

#include "platform/render/UiBatch.h"

namespace engine {
class FontAtlas;
}

namespace engine::ui {

// Draws sprite `name` over r (canvas units), in colour c, cut to `fill`. Pieces that are not
// boxes or discs (arrow heads, bolts) are drawn only when the whole sprite shows.
void DrawSprite(UiBatch& batch, std::string_view name, const Rect& r, Color c,
                const FillPolygon& fill, const FontAtlas* font);

// True for the names the catalogue draws as their own shape.
bool IsKnownSprite(std::string_view name);

// The largest square centred in r (round sprites keep their shape in any box).
Rect CentredSquare(const Rect& r);

}  // namespace engine::ui
