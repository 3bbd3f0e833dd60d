/*
 * Bakes font glyphs on demand into a one-channel distance-field atlas and supplies the metrics and
 * quads to draw them at other sizes. Load opens the faces, resets the atlas and bakes a starting
 * set; GetGlyph then adds whatever Advance, Measure, Quad or Layout asks for. These lookups are
 * const yet write to the glyph cache, the pixels and the packing state. Metrics are kept at the
 * base size and scaled by px / kBasePixels. Upload must run after new glyphs are baked and before
 * they are drawn, as it sends the changed rows to the texture.
 */
#include "platform/render/UiFont.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/runtime/Log.h"

#include <stb_truetype.h>  // implemented in libstb

namespace engine {

namespace {
constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kMaxFontBytes = 64u << 20;

// The face takes the upper 32 bits and the character the lower, so the same character in two faces
// never collides.
uint64_t Key(char32_t c, FontFace face) { return (uint64_t(face) << 32) | uint64_t(c); }

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1, so this rejects unreadable files as well as empty and oversized
    // ones.
    if (size <= 0 || size_t(size) > kMaxFontBytes) return false;
    in.seekg(0);
    out.resize(size_t(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    return bool(in);
}
}  // namespace

// One opened font file with its metrics and lookup caches. stb_truetype keeps pointing into data,
// so the bytes must stay unchanged and alive as long as info is used.
struct FontAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float baseScale = 1.0f;                      // font units to base pixels
    float ascent = 0, descent = 0, lineGap = 0;  // base pixels (descent positive)
    mutable std::unordered_map<uint64_t, float> kerning;
    mutable std::unordered_map<char32_t, int> indices;

    bool Open(const std::string& path) {
        if (!ReadFile(path, data)) return false;
        const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return false;
        baseScale = stbtt_ScaleForMappingEmToPixels(&info, kBasePixels);
        int a = 0, d = 0, g = 0;
        stbtt_GetFontVMetrics(&info, &a, &d, &g);
        ascent = float(a) * baseScale;
        // stb_truetype reports the descent as negative below the baseline; the sign is turned so
        // that lineHeight can simply add it.
        descent = float(-d) * baseScale;
        lineGap = float(g) * baseScale;
        return true;
    }
};

FontAtlas::FontAtlas() : pixels_(size_t(kWidth) * size_t(kHeight), 0) {}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath) {
    auto regular = std::make_unique<Face>();
    // The members are replaced only after the regular face opens, so a failed Load leaves an
    // earlier font in use.
    if (!regular->Open(regularPath)) {
        Log::Error("UI: cannot read the font " + regularPath + "; texts are not drawn");
        return false;
    }
    faces_[0] = std::move(regular);
    auto bold = std::make_unique<Face>();
    if (!boldPath.empty() && bold->Open(boldPath)) {
        faces_[1] = std::move(bold);
    } else {
        // Drops the bold face of an earlier Load, which would not match the new regular one.
        faces_[1].reset();
        if (!boldPath.empty())
            Log::Warning("UI: cannot read the bold font " + boldPath + "; bold text is thickened");
    }
    // Cached glyphs hold atlas coordinates, so they must go together with the pixels and the shelf
    // state, and before the first GetGlyph below.
    glyphs_.clear();
    std::fill(pixels_.begin(), pixels_.end(), uint8_t(0));
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    full_ = false;
    // Marks every row as changed, so an existing texture also loses its old glyphs at the next
    // Upload.
    dirtyMin_ = 0;
    dirtyMax_ = kHeight - 1;
    // The printable ASCII set and the replacement mark up front: almost every text needs them,
    // and the replacement must exist even when the atlas fills up later.
    GetGlyph(kReplacement, FontFace::Regular);
    for (char32_t c = 32; c < 127; ++c) GetGlyph(c, FontFace::Regular);
    return true;
}

bool FontAtlas::LoadDefault() { return Load(kRegularPath, kBoldPath); }

bool FontAtlas::loaded() const { return bool(faces_[0]); }
bool FontAtlas::hasBold() const { return bool(faces_[1]); }

FontAtlas::Face* FontAtlas::FaceFor(FontFace face) const {
    if (face == FontFace::Bold && faces_[1]) return faces_[1].get();
    return faces_[0].get();
}

float FontAtlas::ascent(float px) const {
    return loaded() ? faces_[0]->ascent * px / kBasePixels : 0.0f;
}
float FontAtlas::descent(float px) const {
    return loaded() ? faces_[0]->descent * px / kBasePixels : 0.0f;
}
float FontAtlas::lineHeight(float px) const {
    if (!loaded()) return 0.0f;
    const Face& f = *faces_[0];
    return (f.ascent + f.descent + f.lineGap) * px / kBasePixels;
}

int FontAtlas::GlyphIndex(const Face& f, char32_t c) const {
    auto it = f.indices.find(c);
    if (it != f.indices.end()) return it->second;
    int index = stbtt_FindGlyphIndex(&f.info, int(c));
    // Index 0 means the font lacks the character. U+FFFD is tried next, then '?', and the outcome
    // is cached, so the search runs once per character.
    if (index == 0 && c != kReplacement) {
        index = stbtt_FindGlyphIndex(&f.info, int(kReplacement));
        if (index == 0) index = stbtt_FindGlyphIndex(&f.info, '?');
    }
    f.indices.emplace(c, index);
    return index;
}

// Fills rows ("shelves") from left to right with a one-texel gap, so linear filtering does not
// pick up a neighbour. A full row starts the next one below its tallest glyph: a shelf at y = 1
// with height 20 is followed by one at y = 22.
bool FontAtlas::Pack(int w, int h, int& x, int& y) const {
    if (w + 2 > kWidth || h + 2 > kHeight) return false;
    if (shelfX_ + w + 1 > kWidth) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > kHeight) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// Returns the cached glyph, baking it on first use. The reference points into glyphs_, so it must
// not be kept across a Load, which clears them.
const FontAtlas::Glyph& FontAtlas::GetGlyph(char32_t c, FontFace face) const {
    static const Glyph kNone{};
    if (!loaded()) return kNone;
    // Without a bold face both requests share the regular entry, so the glyph is not baked twice.
    if (face == FontFace::Bold && !faces_[1]) face = FontFace::Regular;
    const uint64_t key = Key(c, face);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const Face& f = *FaceFor(face);
    const int index = GlyphIndex(f, c);
    Glyph g;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, index, &adv, &lsb);
    // The advance is set before any baking, so text keeps its spacing even when the atlas has no
    // room.
    g.advance = float(adv) * f.baseScale;

    if (!full_) {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        // The outline has value 128 and this slope brings it to 0 exactly kPadding pixels outside,
        // so the field fades out at the bitmap's border.
        const float distScale = 128.0f / float(kPadding);
        unsigned char* sdf = stbtt_GetGlyphSDF(&f.info, f.baseScale, index, kPadding, 128,
                                               distScale, &w, &h, &xoff, &yoff);
        // Blank glyphs such as the space yield no bitmap; they keep ink false and only advance.
        if (sdf) {
            int ax = 0, ay = 0;
            if (Pack(w, h, ax, ay)) {
                for (int row = 0; row < h; ++row)
                    std::copy_n(
                        sdf + size_t(row) * size_t(w), size_t(w),
                        pixels_.begin() + ptrdiff_t(size_t(ay + row) * kWidth + size_t(ax)));
                // A dirtyMin_ of -1 means nothing is waiting, so it cannot take part in the
                // minimum.
                dirtyMin_ = dirtyMin_ < 0 ? ay : std::min(dirtyMin_, ay);
                dirtyMax_ = std::max(dirtyMax_, ay + h - 1);
                g.ink = true;
                g.x0 = float(xoff);
                g.x1 = float(xoff + w);
                // Bitmap offsets grow downwards while quads grow upwards, hence the signs: yoff =
                // -30 with h = 40 gives a top of 30 and a bottom of -10.
                g.y1 = float(-yoff);
                g.y0 = float(-(yoff + h));
                g.u0 = float(ax) / kWidth;
                g.u1 = float(ax + w) / kWidth;
                g.v0 = float(ay + h) / kHeight;  // bottom edge
                g.v1 = float(ay) / kHeight;      // top edge
            } else {
                // Stays set until the next Load, so no later glyph is baked, not even a smaller
                // one.
                full_ = true;
                Log::Warning("UI: the font atlas is full; new characters show as U+FFFD");
            }
            stbtt_FreeSDF(sdf, nullptr);
        }
    }
    // This also covers the glyph that has just failed to fit. Excluding the replacement mark
    // itself stops the call below from recursing without end.
    if (full_ && !g.ink && c != kReplacement && c != U' ') {
        // Nothing baked for it: borrow the replacement mark's picture, keep the advance.
        const Glyph& r = GetGlyph(kReplacement, FontFace::Regular);
        if (r.ink) {
            const float advance = g.advance;
            g = r;
            g.advance = advance;
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

float FontAtlas::Advance(char32_t prev, char32_t c, float px, FontFace face) const {
    if (!loaded()) return 0.0f;
    const float k = px / kBasePixels;
    float adv = GetGlyph(c, face).advance;
    // A prev of 0 means there is no character before this one, so no kerning applies. Kerning is
    // cached in base pixels and serves every size.
    if (prev) {
        const Face& f = *FaceFor(face);
        const uint64_t pair = (uint64_t(prev) << 32) | uint64_t(c);
        auto it = f.kerning.find(pair);
        if (it == f.kerning.end()) {
            const float kern =
                float(stbtt_GetGlyphKernAdvance(&f.info, GlyphIndex(f, prev), GlyphIndex(f, c))) *
                f.baseScale;
            it = f.kerning.emplace(pair, kern).first;
        }
        adv += it->second;
    }
    return adv * k;
}

float FontAtlas::Measure(std::string_view utf8, float px, FontFace face) const {
    float x = 0.0f;
    char32_t prev = 0;
    for (char32_t c : DecodeUtf8(utf8)) {
        // Breaks and tabs measure as one space each, since the text is treated as a single line;
        // Layout does the same, so the two agree.
        if (c == U'\n' || c == U'\r' || c == U'\t') c = U' ';
        x += Advance(prev, c, px, face);
        prev = c;
    }
    return x;
}

bool FontAtlas::Quad(char32_t c, float x, float baseline, float px, FontFace face,
                     GlyphQuad& out) const {
    const Glyph& g = GetGlyph(c, face);
    // Glyphs without ink give no quad and leave out untouched; callers still have to move on by
    // the advance.
    if (!g.ink) return false;
    const float k = px / kBasePixels;
    out = GlyphQuad{
        x + g.x0 * k, baseline + g.y0 * k, x + g.x1 * k, baseline + g.y1 * k, g.u0, g.v0, g.u1,
        g.v1};
    return true;
}

std::vector<GlyphQuad> FontAtlas::Layout(std::string_view utf8, float px, FontFace face) const {
    std::vector<GlyphQuad> out;
    float x = 0.0f;
    char32_t prev = 0;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\n' || c == U'\r' || c == U'\t') c = U' ';
        // The difference of the two advances is the kerning alone: 9 with the pair and 10 without
        // gives -1. It is applied before the quad is placed, so the glyph itself shifts.
        x += prev ? Advance(prev, c, px, face) - Advance(0, c, px, face) : 0.0f;  // kerning
        GlyphQuad q;
        if (Quad(c, x, 0.0f, px, face, q)) out.push_back(q);
        x += Advance(0, c, px, face);
        prev = c;
    }
    return out;
}

void FontAtlas::Upload() {
    if (!texture_) {
        GLuint tex = 0;
        glGenTextures(1, &tex);
        texture_ = tex;
        glBindTexture(GL_TEXTURE_2D, tex);
        // Rows are tightly packed single bytes, whereas OpenGL assumes rows aligned to 4 bytes by
        // default.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kWidth, kHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                     pixels_.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        dirtyMin_ = dirtyMax_ = -1;
        return;
    }
    if (dirtyMin_ < 0) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sends full-width rows from the first to the last changed one: rows 10 to 19 make 10 rows,
    // read from byte 10 * kWidth.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyMin_, kWidth, dirtyMax_ - dirtyMin_ + 1, GL_RED,
                    GL_UNSIGNED_BYTE, pixels_.data() + size_t(dirtyMin_) * kWidth);
    dirtyMin_ = dirtyMax_ = -1;
}

// Forgets the texture without a GL call, unlike DestroyTexture, so no context is needed. The next
// Upload creates a new one from the whole atlas.
void FontAtlas::ReleaseTexture() { texture_ = 0; }

void FontAtlas::DestroyTexture() {
    if (texture_) {
        GLuint tex = texture_;
        glDeleteTextures(1, &tex);
    }
    texture_ = 0;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t c = 0;
        if (b0 < 0x80) {
            len = 1;
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            c = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            c = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            c = b0 & 0x07;
        }
        // A stray continuation byte leaves len at 0, and a sequence cut off by the end of the text
        // fails here before any byte past it is read.
        bool ok = len > 0 && i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMinForLen[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 decode to 0, below the two-byte minimum of 0x80, and are refused.
        if (ok && (c < kMinForLen[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(kReplacement);
            // Skips only one byte, so a valid character after a broken start survives: E2 41 gives
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(len);
    }
    return out;
}

}  // namespace engine
