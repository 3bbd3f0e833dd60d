#include "scenes/GameLogo.h"

#include <vector>

#include "platform/render/MeshBuilder.h"
#include "scenes/ModelShapes.h"

namespace scenes {

using engine::MeshBuilder;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

struct Stroke {
    Vec2 a, b;
};
struct Glyph {
    char letter;
    float width;  // of the cell, in letter heights
    std::vector<Stroke> strokes;
};

// Strokes on a cell one unit high; the strokes' middles.
const std::vector<Glyph>& Font() {
    static const std::vector<Glyph> font = {
        {'R',
         0.62f,
         {{{0, 0}, {0, 1}},
          {{0, 1}, {0.45f, 1}},
          {{0.45f, 1}, {0.62f, 0.84f}},
          {{0.62f, 0.84f}, {0.62f, 0.66f}},
          {{0.62f, 0.66f}, {0.45f, 0.5f}},
          {{0.45f, 0.5f}, {0, 0.5f}},
          {{0.3f, 0.5f}, {0.62f, 0}}}},
        {'E',
         0.56f,
         {{{0, 0}, {0, 1}},
          {{0, 1}, {0.56f, 1}},
          {{0, 0.5f}, {0.44f, 0.5f}},
          {{0, 0}, {0.56f, 0}}}},
        {'D',
         0.62f,
         {{{0, 0}, {0, 1}},
          {{0, 1}, {0.36f, 1}},
          {{0.36f, 1}, {0.62f, 0.74f}},
          {{0.62f, 0.74f}, {0.62f, 0.26f}},
          {{0.62f, 0.26f}, {0.36f, 0}},
          {{0.36f, 0}, {0, 0}}}},
        {'L', 0.52f, {{{0, 0}, {0, 1}}, {{0, 0}, {0.52f, 0}}}},
        {'I', 0.0f, {{{0, 0}, {0, 1}}}},
        {'N', 0.62f, {{{0, 0}, {0, 1}}, {{0, 1}, {0.62f, 0}}, {{0.62f, 0}, {0.62f, 1}}}},
        {'S',
         0.6f,
         {{{0.6f, 1}, {0.12f, 1}},
          {{0.12f, 1}, {0, 0.88f}},
          {{0, 0.88f}, {0, 0.62f}},
          {{0, 0.62f}, {0.12f, 0.5f}},
          {{0.12f, 0.5f}, {0.48f, 0.5f}},
          {{0.48f, 0.5f}, {0.6f, 0.38f}},
          {{0.6f, 0.38f}, {0.6f, 0.12f}},
          {{0.6f, 0.12f}, {0.48f, 0}},
          {{0.48f, 0}, {0, 0}}}},
        {' ', 0.3f, {}},
    };
    return font;
}

const Glyph* GlyphOf(char c) {
    for (const Glyph& g : Font())
        if (g.letter == c) return &g;
    return nullptr;
}

constexpr float kStroke = 0.2f;  // of the letter height
constexpr float kGap = 0.22f;    // between letters
constexpr float kSlant = 0.22f;  // forward lean: x moves by this much per unit of height

float WidthOf(std::string_view text) {
    float w = 0.0f;
    for (char c : text)
        if (const Glyph* g = GlyphOf(c)) w += g->width + kStroke + kGap;
    return w - kGap;
}

// Lays `text` out from `left` (its bottom-left corner) at `height`, in block strokes `depth`
// deep.
void AddText(MeshBuilder& b, std::string_view text, Vec3 left, float height, float depth,
             Vec4 colour) {
    float x = 0.0f;
    for (char c : text) {
        const Glyph* g = GlyphOf(c);
        if (!g) continue;
        for (const Stroke& s : g->strokes) {
            auto at = [&](Vec2 p) {
                const Vec2 q = (p + Vec2(x + 0.5f * kStroke, 0.5f * kStroke)) * height;
                // Read from -z: the reader's right is +x.
                return left + Vec3(q.x + kSlant * q.y, q.y, 0.0f);
            };
            const Vec3 a = at(s.a * Vec2(1, 1.0f - kStroke)), e = at(s.b * Vec2(1, 1.0f - kStroke));
            const float len = glm::length(e - a) + kStroke * height;  // square ends meet
            b.AddBox(Frame(0.5f * (a + e), e - a, Vec3(0, 0, -1)),
                     Vec3(kStroke * height, len, depth), colour);
        }
        x += g->width + kStroke + kGap;
    }
}

}  // namespace

bool LogoFontHas(char letter) { return GlyphOf(letter) != nullptr; }

engine::MeshDataRef GameLogoMesh() {
    static const engine::MeshDataRef mesh = [] {
        MeshBuilder b("GameLogo");
        const float big = 0.55f, small = 0.3f;
        const float top = WidthOf("REDLINE") * big, bottom = WidthOf("RIDERS") * small;
        b.BeginSubMesh();  // REDLINE
        AddText(b, "REDLINE", Vec3(-0.5f * top, small + 0.12f, 0), big, 0.14f, Vec4(1.0f));
        b.BeginSubMesh();  // RIDERS, under the right end of REDLINE
        const float riders = 0.5f * top - bottom;
        AddText(b, "RIDERS", Vec3(riders, 0, 0), small, 0.1f, Vec4(1.0f));
        b.BeginSubMesh();  // speed bars off to the left of RIDERS, shorter as they go down
        for (int k = 0; k < 3; ++k) {
            const float y = small * (0.8f - 0.3f * float(k)), len = 1.2f - 0.3f * float(k);
            const float right = riders - 0.1f + kSlant * y;
            b.AddBox(engine::Place(Vec3(right - 0.5f * len, y, 0)), Vec3(len, 0.05f, 0.06f),
                     Vec4(1.0f));
        }
        return b.Build();
    }();
    return mesh;
}

}  // namespace scenes
