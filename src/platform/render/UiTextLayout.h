#pragma once
// Lays a UI text out in its rectangle: line breaks, word wrap, alignment, best fit, and the
// rule that keeps a text readable inside its box. Works in canvas units and needs no GL.
//
// Keeping a text inside its box, in this order:
//  1. best fit: the largest whole size in [FitMin, FitMax] whose lines fit the box;
//  2. otherwise the text's own size, shrunk (down to half, never below 10 units unless the size
//     itself is smaller) until it fits;
//  3. what still does not fit is cut: a line wider than the box, and the last line that fits
//     the height when more follow, end in an ellipsis. One line always shows, even in a box
//     lower than a line.
#include <string_view>
#include <vector>

#include "platform/render/UiFont.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"

namespace engine::ui {

struct TextStyle {
    float size = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool bestFit = false;
    int fitMin = 10;
    int fitMax = 40;
    float lineSpacing = 1.0f;
    FontStyle fontStyle = FontStyle::Normal;
    // Cut an overlong line at its start rather than its end (a text being typed, whose end
    // is where the caret is).
    bool keepEnd = false;

    static TextStyle Of(const Text& t);
};

// A glyph placed in canvas units. `shear` moves the top edge right (italic).
struct PlacedGlyph {
    GlyphQuad quad;
    float shear = 0.0f;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    float size = 0.0f;    // the size used
    int lines = 0;        // lines shown
    bool shrunk = false;  // drawn smaller than asked (outside best fit)
    bool cut = false;     // an ellipsis stands for text that did not fit
    Rect inkBounds;       // union of the glyph quads (empty when there are none)
    // Where typing continues: the pen after the last character, on the last line's baseline,
    // and the height of a caret there (also for an empty text, placed by the alignment).
    Vec2 caret{0, 0};
    float caretAscent = 0.0f;
    float caretDescent = 0.0f;
};

TextLayout LayoutText(const FontAtlas& font, std::string_view utf8, const Rect& box,
                      const TextStyle& style);

// Minimum size a text is shrunk to when it does not fit (see the file comment).
float ShrinkFloor(float size);

}  // namespace engine::ui
