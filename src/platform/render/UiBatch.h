#pragma once
// The UI's geometry for one frame, built on the CPU: flat quads, rounded boxes, discs and
// rings, triangles and glyphs, each clipped to the share a filled image shows. Everything goes
// into one vertex list (one texture: the font atlas) with a draw command per clip rectangle,
// so a whole screen is a handful of draw calls.
#include <cstdint>
#include <vector>

#include "platform/render/UiTextLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTypes.h"

namespace engine::ui {

// How the fragment stage shapes a primitive (kept in step with the shader in UiRenderer.cpp).
enum class UiPrim : int { Solid = 0, Glyph = 1, RoundBox = 2, Ellipse = 3 };

struct UiVertex {
    float x, y;        // pixels, origin bottom-left
    float lx, ly;      // shape-local coordinates (atlas uv for glyphs)
    float r, g, b, a;  // straight (not premultiplied) colour
    float kind, p0, p1, p2;
};

// A 2D affine map: canvas units of an element to screen pixels (scale, the element's rotation).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const;  // this after o
    static Affine2 Scale(float s) { return {s, 0, 0, s, 0, 0}; }
    // Rotation/scale (the 2x2 part) about a pivot.
    static Affine2 About(Vec2 pivot, float a, float b, float c, float d);
    // Length of a unit vector after the map (for pixel sizes of rounded corners and glyph edges).
    float UnitScale() const;
};

// The share of an element a filled image shows, as a polygon in the element's 0..1 square.
// Empty: nothing shown.
using FillPolygon = std::vector<Vec2>;
FillPolygon FullSquare();
FillPolygon FillShape(FillMethod method, int origin, bool clockwise, float amount);

struct UiDrawCmd {
    uint32_t first = 0;
    uint32_t count = 0;
    bool clip = false;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // pixels, bottom-left origin
};

class UiBatch {
public:
    void Clear();
    void SetTransform(const Affine2& m) { xf_ = m; }
    const Affine2& transform() const { return xf_; }
    // Clip rectangle in pixels for what follows (none: the whole screen).
    void SetClip(const Rect* pixels);

    // Shapes over a rectangle in canvas units, cut to `fill` (the element's 0..1 square).
    void Solid(const Rect& r, Color c, const FillPolygon& fill);
    void Solid(const Rect& r, Color c) { Solid(r, c, FullSquare()); }
    void RoundBox(const Rect& r, float radiusUnits, Color c, const FillPolygon& fill);
    void RoundBox(const Rect& r, float radiusUnits, Color c) {
        RoundBox(r, radiusUnits, c, FullSquare());
    }
    // An ellipse filling the rectangle; innerShare > 0 makes a ring of that inner radius.
    void Ellipse(const Rect& r, Color c, float innerShare, const FillPolygon& fill);
    void Ellipse(const Rect& r, Color c, float innerShare = 0.0f) {
        Ellipse(r, c, innerShare, FullSquare());
    }
    void Triangle(Vec2 p0, Vec2 p1, Vec2 p2, Color c);
    void Quad(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, Color c);  // convex, in order
    void Line(Vec2 from, Vec2 to, float width, Color c);
    // A convex polygon (fan from its first point).
    void Convex(const std::vector<Vec2>& points, Color c);
    // Glyphs from a layout; `boldShift` thickens (atlas units), used when no bold face exists
    // and for halos; `soften` widens the edge (atlas units) for a soft halo.
    void Text(const TextLayout& layout, Color c, float boldShift = 0.0f, float soften = 0.0f);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiDrawCmd>& commands() const { return cmds_; }
    size_t glyphCount() const { return glyphs_; }
    size_t primitiveCount() const { return prims_; }

private:
    void Shape(const Rect& r, Color c, UiPrim kind, Vec2 localScale, Vec2 localOffset, float p0,
               float p1, float p2, const FillPolygon& fill);
    void Push(Vec2 unitsPos, Vec2 local, Color c, UiPrim kind, float p0, float p1, float p2);
    UiDrawCmd& Current();

    Affine2 xf_;
    std::vector<UiVertex> vertices_;
    std::vector<UiDrawCmd> cmds_;
    bool clip_ = false;
    int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;
    size_t glyphs_ = 0;
    size_t prims_ = 0;
};

}  // namespace engine::ui
