#pragma once
// The game's one typeface as a signed-distance-field atlas: glyphs of DejaVuSans (regular and
// bold) are baked once at a base size and scale to any size on screen, so a 14-unit label and
// a 96-unit countdown come from the same texture. Glyphs are baked the first time a text needs
// them (player names may hold any character); a character the font lacks shows as U+FFFD.
//
// The CPU side (baking, metrics, layout of one line) works without a GL context, so layout is
// tested headless; Upload() hands the atlas to GL when a context is current.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One glyph's quad: pixels, y up, pen on the baseline; texture coordinates into the atlas.
struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

enum class FontFace { Regular = 0, Bold = 1 };

class FontAtlas {
public:
    // Pixel height the glyphs are baked at, and how far the distance field reaches.
    static constexpr float kBasePixels = 40.0f;
    static constexpr int kPadding = 6;
    // Atlas value change per base pixel of distance (the edge sits at 0.5).
    static constexpr float kSpreadPerPixel = 0.5f / float(kPadding);
    static constexpr int kWidth = 2048;
    static constexpr int kHeight = 1024;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Loads the regular face (required) and the bold face (optional: bold then falls back to a
    // thicker regular). Returns false, logged, when the regular face cannot be read.
    bool Load(const std::string& regularPath, const std::string& boldPath);
    // The DejaVu files of the fonts-dejavu-core package.
    bool LoadDefault();
    bool loaded() const;
    bool hasBold() const;

    // Vertical metrics at a pixel size: ascent above the baseline, descent below (positive),
    // and the distance between baselines at line spacing 1.
    float ascent(float px) const;
    float descent(float px) const;
    float lineHeight(float px) const;

    // Pen advance of a text on one line (kerning included, line breaks ignored).
    float Measure(std::string_view utf8, float px, FontFace face = FontFace::Regular) const;
    // Advance of one character after `prev` (0: none), for layout code that breaks lines.
    float Advance(char32_t prev, char32_t c, float px, FontFace face = FontFace::Regular) const;
    // The quads of one line, pen starting at x = 0 on the baseline y = 0; line breaks are
    // treated as spaces. Characters without ink (spaces) give no quad.
    std::vector<GlyphQuad> Layout(std::string_view utf8, float px,
                                  FontFace face = FontFace::Regular) const;
    // The quad of one character with its pen at (x, baseline), or false for one without ink.
    bool Quad(char32_t c, float x, float baseline, float px, FontFace face, GlyphQuad& out) const;

    // --- the texture ---------------------------------------------------------------------
    // Single-channel pixels, row 0 at v = 0.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // GL texture name (0 until the first Upload).
    unsigned texture() const { return texture_; }
    // Creates the texture or sends the rows baked since the last call. Needs a current context.
    void Upload();
    // Forgets the texture name without touching GL (the context is gone).
    void ReleaseTexture();
    void DestroyTexture();  // deletes it (context current)
    size_t glyphCount() const { return glyphs_.size(); }
    bool full() const { return full_; }

private:
    struct Face;
    struct Glyph {
        bool ink = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // base pixels from the pen, y up
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;  // base pixels
    };
    const Glyph& GetGlyph(char32_t c, FontFace face) const;
    Face* FaceFor(FontFace face) const;
    int GlyphIndex(const Face& f, char32_t c) const;
    bool Pack(int w, int h, int& x, int& y) const;

    std::unique_ptr<Face> faces_[2];
    mutable std::unordered_map<uint64_t, Glyph> glyphs_;
    mutable std::vector<uint8_t> pixels_;
    mutable int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    mutable int dirtyMin_ = -1, dirtyMax_ = -1;
    mutable bool full_ = false;
    unsigned texture_ = 0;
};

// UTF-8 decoding for layout: malformed bytes come out as U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view s);

}  // namespace engine
