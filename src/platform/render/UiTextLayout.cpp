/*
 * Places a UTF-8 text in a box as glyph quads, along with the caret position and the bounds of the
 * ink. The font size is settled first, by binary searches that break the text into lines at each
 * trial size; the lines are then broken for real, cut where they still do not fit, and placed from
 * the top down. Measuring and placing both build on the font's advance with kerning, so a line
 * ends where its measured width says. No state is kept between calls.
 */
#include "platform/render/UiTextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::ui {

namespace {

constexpr float kFitSlack = 0.01f;  // rounding room when comparing with the box
constexpr char32_t kEllipsis = 0x2026;
constexpr float kItalicShear = 0.2f;  // top edge moves right by this share of the glyph height

// width must be measured again whenever text changes, since both the overflow checks and the
// alignment trust it.
struct Line {
    std::u32string text;
    float width = 0.0f;
};

// Only weight selects a face. Italic text uses the upright glyphs and is slanted when the glyphs
// are placed.
FontFace FaceOf(FontStyle s) {
    return (s == FontStyle::Bold || s == FontStyle::BoldAndItalic) ? FontFace::Bold
                                                                   : FontFace::Regular;
}

// A previous character of 0 stands for the start of a line, where no kerning applies.
float Width(const FontAtlas& font, std::u32string_view s, float size, FontFace face) {
    float w = 0.0f;
    char32_t prev = 0;
    for (char32_t c : s) {
        w += font.Advance(prev, c, size, face);
        prev = c;
    }
    return w;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Greedy word wrap of one paragraph; a word wider than the box is broken between characters.
void WrapParagraph(const FontAtlas& font, std::u32string_view para, float size, FontFace face,
                   float width, std::vector<Line>& out) {
    std::u32string line;
    float lineW = 0.0f;
    size_t i = 0;
    // Trailing spaces are dropped before measuring, so they do not shift centred or right-aligned
    // lines. A line is added even if nothing is left of it.
    auto flush = [&] {
        while (!line.empty() && IsSpace(line.back())) line.pop_back();
        out.push_back({line, Width(font, line, size, face)});
        line.clear();
        lineW = 0.0f;
    };
    while (i < para.size()) {
        // Next word with the spaces that precede it.
        size_t j = i;
        while (j < para.size() && IsSpace(para[j])) ++j;
        size_t k = j;
        while (k < para.size() && !IsSpace(para[k])) ++k;
        const std::u32string_view spaces = para.substr(i, j - i);
        const std::u32string_view word = para.substr(j, k - j);
        // The line is measured as a whole rather than by adding widths, so kerning between its end
        // and the new piece is counted.
        const std::u32string candidate = line + std::u32string(spaces) + std::u32string(word);
        const float candW = Width(font, candidate, size, face);
        // An empty line must accept the word in some way. Otherwise a word wider than the box
        // would be sent to a new line for ever, as i does not move on when the line is flushed.
        if (candW <= width + kFitSlack || line.empty()) {
            if (candW <= width + kFitSlack) {
                line = candidate;
                lineW = candW;
            } else {
                // The word alone is too wide: break it where the box ends.
                for (char32_t c : word) {
                    std::u32string next = line + c;
                    // Each line takes at least one character, even in a box narrower than that
                    // character, so the loop always gets on. The last piece stays open, and the
                    // next word may follow it on the same line.
                    if (!line.empty() && Width(font, next, size, face) > width + kFitSlack) {
                        flush();
                        next = std::u32string(1, c);
                    }
                    line = std::move(next);
                }
                lineW = Width(font, line, size, face);
            }
        } else {
            flush();
            continue;  // the word starts the next line; its leading spaces are dropped
        }
        i = k;
    }
    (void)lineW;
    flush();
}

// Returns at least one line, even for an empty text. "a\n\nb" gives three lines, and a newline at
// the end gives an empty last one.
std::vector<Line> BreakLines(const FontAtlas& font, const std::u32string& text, float size,
                             FontFace face, float width, bool wrap) {
    std::vector<Line> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find(U'\n', start);
        std::u32string para =
            text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        // Windows line ends leave a carriage return before each newline, which must be neither
        // measured nor drawn.
        std::erase(para, U'\r');
        if (wrap) {
            if (para.empty()) lines.push_back({});
            else WrapParagraph(font, para, size, face, width, lines);
        } else {
            lines.push_back({para, Width(font, para, size, face)});
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Keeps the spacing finite and positive, since the line height scaled by it is later used as a
// divisor.
float Spacing(const TextStyle& s) {
    return std::isfinite(s.lineSpacing) ? std::clamp(s.lineSpacing, 0.1f, 10.0f) : 1.0f;
}

// The first line takes ascent plus descent, and each further one a spaced line height. With 8, 2
// and 12 at a spacing of 1, three lines take 10 + 24 = 34.
float BlockHeight(const FontAtlas& font, int lines, float size, float spacing) {
    if (lines <= 0) return 0.0f;
    return font.ascent(size) + font.descent(size) +
           float(lines - 1) * font.lineHeight(size) * spacing;
}

// Wrapping does not make the width check needless: unwrapped lines, or a single character wider
// than the box, can still stick out.
bool Fits(const FontAtlas& font, const std::u32string& text, float size, const TextStyle& s,
          const Rect& box) {
    const FontFace face = FaceOf(s.fontStyle);
    const auto lines = BreakLines(font, text, size, face, box.width, s.wrap);
    for (const Line& l : lines)
        if (l.width > box.width + kFitSlack) return false;
    return BlockHeight(font, int(lines.size()), size, Spacing(s)) <= box.height + kFitSlack;
}

// Cuts a line to the width with an ellipsis at its end (the ellipsis alone if nothing fits).
void EllipsizeStart(const FontAtlas& font, Line& line, float size, FontFace face, float width) {
    std::u32string t = line.text;
    while (!t.empty()) {
        std::u32string candidate = kEllipsis + t;
        if (Width(font, candidate, size, face) <= width + kFitSlack) {
            line.text = candidate;
            line.width = Width(font, candidate, size, face);
            return;
        }
        t.erase(t.begin());
    }
    line.text = std::u32string(1, kEllipsis);
    line.width = Width(font, line.text, size, face);
}

// Drops characters from the back, and then any spaces, so that the mark sits against a word: "one
// two" can become "one…" but not "one …".
void Ellipsize(const FontAtlas& font, Line& line, float size, FontFace face, float width) {
    std::u32string t = line.text;
    while (!t.empty()) {
        std::u32string candidate = t + kEllipsis;
        if (Width(font, candidate, size, face) <= width + kFitSlack) {
            line.text = candidate;
            line.width = Width(font, candidate, size, face);
            return;
        }
        t.pop_back();
        while (!t.empty() && IsSpace(t.back())) t.pop_back();
    }
    line.text = std::u32string(1, kEllipsis);
    line.width = Width(font, line.text, size, face);
}

}  // namespace

// keepEnd is not taken from the text and keeps its default; a caller that wants it sets it
// afterwards.
TextStyle TextStyle::Of(const Text& t) {
    TextStyle s;
    s.size = float(t.fontSize);
    s.alignment = t.alignment;
    s.wrap = t.wrap;
    s.bestFit = t.bestFit;
    s.fitMin = t.FitMin();
    s.fitMax = t.FitMax();
    s.lineSpacing = t.lineSpacing;
    s.fontStyle = t.fontStyle;
    return s;
}

// Half the asked size, but not below 10 and never above the asked size: 40 gives 20, 16 gives 10,
// and 8 stays 8.
float ShrinkFloor(float size) { return std::min(size, std::max(10.0f, size * 0.5f)); }

TextLayout LayoutText(const FontAtlas& font, std::string_view utf8, const Rect& box,
                      const TextStyle& style) {
    TextLayout out;
    // The comparisons are negated so that a NaN size is turned away as well. The result is then an
    // empty layout.
    if (!font.loaded() || !(box.width > 0.0f) || !(box.height > 0.0f) || !std::isfinite(box.x) ||
        !std::isfinite(box.y) || !std::isfinite(box.width) || !std::isfinite(box.height))
        return out;
    const std::u32string text = DecodeUtf8(utf8);
    const FontFace face = FaceOf(style.fontStyle);
    const float spacing = Spacing(style);

    float size = 0.0f;
    if (style.bestFit) {
        // Accepts the limits in either order and never goes below size 1.
        int lo = std::max(1, std::min(style.fitMin, style.fitMax));
        int hi = std::max(lo, std::max(style.fitMin, style.fitMax));
        // Starts from the smallest size, so a text that fits at none is laid out at that size and
        // cut further down. The search takes it that a text which fits at one size also fits at
        // smaller ones.
        size = float(lo);
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (Fits(font, text, float(mid), style, box)) {
                size = float(mid);
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    } else {
        size = std::isfinite(style.size) && style.size >= 1.0f ? style.size : 1.0f;
        if (!text.empty() && !Fits(font, text, size, style, box)) {
            // Shrink in half-unit steps between the floor and the asked size.
            const float floor = ShrinkFloor(size);
            // A size of 20 has a floor of 10 and steps 0 to 20, half a unit each. The last step
            // would be 20 itself, which has already failed, so the search below only accepts sizes
            // under the asked one.
            int lo = 0, hi = int(std::floor((size - floor) * 2.0f));
            float found = floor;
            while (lo <= hi) {
                const int mid = lo + (hi - lo) / 2;
                const float s = floor + float(mid) * 0.5f;
                if (s < size && Fits(font, text, s, style, box)) {
                    found = s;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            // Stays false when the floor equals the asked size, as there was no room to shrink.
            out.shrunk = found < size;
            size = found;
        }
    }
    out.size = size;

    std::vector<Line> lines = BreakLines(font, text, size, face, box.width, style.wrap);
    const float lh = font.lineHeight(size) * spacing;
    const float asc = font.ascent(size), desc = font.descent(size);
    // This is BlockHeight solved for the number of lines: a box of 34 with 10 for the first line
    // and a line height of 12 gives 1 + 24 / 12 = 3. The slack stops rounding from losing a line
    // that just fits. One line is kept even in a box too low for it.
    int maxLines = 1;
    if (box.height > asc + desc)
        maxLines = 1 + int(std::floor((box.height - asc - desc) / lh + kFitSlack));
    if (int(lines.size()) > maxLines) {
        lines.resize(size_t(maxLines));
        Line& last = lines.back();
        // Room for the ellipsis: cut the line to the box minus nothing; Ellipsize trims.
        last.text += kEllipsis;
        last.width = Width(font, last.text, size, face);
        if (last.width > box.width + kFitSlack) {
            // Ellipsize adds a mark of its own, so this one has to go first or there would be two.
            last.text.pop_back();
            Ellipsize(font, last, size, face, box.width);
        }
        out.cut = true;
    }
    // Catches lines that are too wide by themselves, such as unwrapped ones.
    for (Line& l : lines)
        if (l.width > box.width + kFitSlack) {
            if (style.keepEnd) EllipsizeStart(font, l, size, face, box.width);
            else Ellipsize(font, l, size, face, box.width);
            out.cut = true;
        }
    out.lines = int(lines.size());

    const float blockH = BlockHeight(font, out.lines, size, spacing);
    // Relies on the enum listing the anchors row by row, three to a row: 4 is row 1, column 1, the
    // middle centre.
    const int a = int(style.alignment);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    const int row = a / 3;     // 0 upper, 1 middle, 2 lower
    float top = box.y + box.height;
    // Leaves equal space above and below: a block of 40 in a box of 100 starts at 70 and ends at
    // 30. A block higher than the box sticks out equally at both ends.
    if (row == 1) top = box.y + (box.height + blockH) * 0.5f;
    if (row == 2) top = box.y + blockH;
    const bool italic =
        style.fontStyle == FontStyle::Italic || style.fontStyle == FontStyle::BoldAndItalic;

    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (int li = 0; li < out.lines; ++li) {
        const Line& l = lines[size_t(li)];
        const float baseline = top - asc - float(li) * lh;
        float x = box.x;
        if (column == 1) x = box.x + (box.width - l.width) * 0.5f;
        if (column == 2) x = box.x + box.width - l.width;
        char32_t prev = 0;
        for (char32_t c : l.text) {
            // Kerning is split from the advance because it has to move the pen before this glyph
            // is placed, while the advance moves it afterwards.
            const float kern =
                prev ? font.Advance(prev, c, size, face) - font.Advance(0, c, size, face) : 0.0f;
            x += kern;
            PlacedGlyph g;
            // A character without a quad places nothing, but the pen still moves past it below.
            if (font.Quad(c, x, baseline, size, face, g.quad)) {
                if (italic) g.shear = (g.quad.y1 - g.quad.y0) * kItalicShear;
                const GlyphQuad& q = g.quad;
                // The first glyph sets the bounds; starting from the zeros would stretch them to
                // the canvas origin.
                if (!any) {
                    minX = q.x0, minY = q.y0, maxX = q.x1 + g.shear, maxY = q.y1;
                    any = true;
                } else {
                    minX = std::min(minX, q.x0);
                    minY = std::min(minY, q.y0);
                    maxX = std::max(maxX, q.x1 + g.shear);
                    maxY = std::max(maxY, q.y1);
                }
                out.glyphs.push_back(g);
            }
            x += font.Advance(0, c, size, face);
            prev = c;
        }
        // Each line overwrites this, so the caret ends up after the last character of the last
        // line. An empty text still has one line, which puts the caret where its first character
        // would go.
        out.caret = Vec2{x, baseline};
    }
    out.caretAscent = asc;
    out.caretDescent = desc;
    if (any) out.inkBounds = Rect{minX, minY, maxX - minX, maxY - minY};
    return out;
}

}  // namespace engine::ui
