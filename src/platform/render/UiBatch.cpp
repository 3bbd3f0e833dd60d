/*
 * Turns UI shapes and glyphs into one triangle list, split into draw commands wherever the clip
 * rectangle changes. Rectangular shapes pass through Shape, which fans out a fill polygon from
 * FillShape; free polygons and text go to Push directly. Push applies the current transform on the
 * CPU, so a transform affects only what is added after it is set, and the same holds for the clip.
 * Clear resets geometry, clip and transform before a new set of shapes.
 */
#include "platform/render/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ui {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSegmentsPerTurn = 96;

// Where a ray from p (inside the unit square) along direction d leaves the square.
Vec2 ExitPoint(Vec2 p, Vec2 d) {
    float t = 1e9f;
    // The small threshold matters for pivots on an edge: the cosine of a float quarter turn is
    // about -4e-8, and from x = 0 that would count as leaving at once and collapse the point onto
    // the pivot.
    if (d.x > 1e-6f) t = std::min(t, (1.0f - p.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (0.0f - p.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - p.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (0.0f - p.y) / d.y);
    if (t > 1e8f) t = 0.0f;
    return p + d * t;
}

// A fan from `pivot` sweeping `sweep` radians (sign = direction) from `start`, out to the
// square's edge. Corner directions are added so the outline follows the square exactly.
FillPolygon Fan(Vec2 pivot, float start, float sweep) {
    FillPolygon poly{pivot};
    std::vector<float> angles;
    // Steps follow the sweep's share of a turn: a quarter turn gets 24, and a tiny sweep still
    // gets one.
    const int steps = std::max(1, int(std::ceil(std::fabs(sweep) / (2 * kPi) * kSegmentsPerTurn)));
    for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * float(i) / float(steps));
    for (Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
        const Vec2 d = corner - pivot;
        // A corner that is the pivot itself, as in Radial90, has no direction.
        if (glm::length(d) < 1e-6f) continue;
        // atan2 answers within -pi to pi, but a sweep can run past that. From the right edge's
        // middle, corner (0, 0) lies at -2.68, which becomes 3.60 after a full turn is added and
        // so falls inside a sweep from 1.57 to 4.7.
        float a = std::atan2(d.y, d.x);
        // Bring the corner's angle into the sweep's range, if it lies inside it.
        const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
        while (a < lo) a += 2 * kPi;
        while (a > hi) a -= 2 * kPi;
        if (a >= lo && a <= hi) angles.push_back(a);
    }
    // Corners were appended last, so sorting along the sweep's direction restores the outline's
    // order; otherwise the fan's triangles would overlap.
    if (sweep >= 0) std::sort(angles.begin(), angles.end());
    else std::sort(angles.begin(), angles.end(), std::greater<>());
    for (float a : angles) poly.push_back(ExitPoint(pivot, Vec2{std::cos(a), std::sin(a)}));
    return poly;
}

}  // namespace

Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

// The translation is chosen so that the pivot maps to itself. Scaling by 2 about (10, 0) moves the
// pivot to 20, so tx becomes -10.
Affine2 Affine2::About(Vec2 pivot, float a, float b, float c, float d) {
    Affine2 m{a, b, c, d, 0, 0};
    const Vec2 moved = m.Apply(pivot);
    m.tx = pivot.x - moved.x;
    m.ty = pivot.y - moved.y;
    return m;
}

// Averages the lengths of the two mapped axes: exact for uniform scale, while a 2 by 4 scale gives
// 3.
float Affine2::UnitScale() const {
    const float sx = std::sqrt(a * a + b * b), sy = std::sqrt(c * c + d * d);
    return 0.5f * (sx + sy);
}

FillPolygon FullSquare() { return {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; }

FillPolygon FillShape(FillMethod method, int origin, bool clockwise, float amount) {
    // NaN and infinite amounts count as 0 and show nothing; clamping would let NaN through.
    const float t = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    if (t <= 0.0f) return {};
    if (t >= 1.0f) return FullSquare();
    switch (method) {
        case FillMethod::Horizontal:
            // Origin 1 fills from the opposite side: t = 0.25 covers x from 0.75 to 1.
            if (origin == 1) return {{1 - t, 0}, {1, 0}, {1, 1}, {1 - t, 1}};
            return {{0, 0}, {t, 0}, {t, 1}, {0, 1}};
        case FillMethod::Vertical:
            if (origin == 1) return {{0, 1 - t}, {1, 1 - t}, {1, 1}, {0, 1}};
            return {{0, 0}, {1, 0}, {1, t}, {0, t}};
        case FillMethod::Radial90: {
            // Origins: bottom-left, top-left, top-right, bottom-right.
            static constexpr Vec2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static constexpr float kFirst[4] = {0.0f, -0.5f, -1.0f, 0.5f};  // x pi: quadrant start
            const int o = std::clamp(origin, 0, 3);
            const float lo = kFirst[o] * kPi, hi = lo + 0.5f * kPi;
            // Clockwise starts at the quadrant's end and sweeps backwards: at origin 0 and t = 0.5
            // it covers 90 down to 45 degrees, the other way 0 up to 45.
            return clockwise ? Fan(kCorner[o], hi, -0.5f * kPi * t)
                             : Fan(kCorner[o], lo, 0.5f * kPi * t);
        }
        case FillMethod::Radial180: {
            // Origins: bottom, left, top, right edge; the fan opens into the square.
            static constexpr Vec2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static constexpr float kInward[4] = {0.5f, 0.0f, -0.5f, 1.0f};  // x pi
            const int o = std::clamp(origin, 0, 3);
            const float n = kInward[o] * kPi;
            // The half turn is centred on the inward direction, so it starts a quarter turn to one
            // side of it.
            return clockwise ? Fan(kEdge[o], n + 0.5f * kPi, -kPi * t)
                             : Fan(kEdge[o], n - 0.5f * kPi, kPi * t);
        }
        case FillMethod::Radial360: {
            // Origins: bottom, right, top, left.
            static constexpr float kStart[4] = {-0.5f, 0.0f, 0.5f, 1.0f};  // x pi
            const float s = kStart[std::clamp(origin, 0, 3)] * kPi;
            // From origin 0 the sweep starts straight down; clockwise with t = 0.25 it reaches
            // straight left, covering the lower left quarter.
            return Fan({0.5f, 0.5f}, s, (clockwise ? -2.0f : 2.0f) * kPi * t);
        }
    }
    return FullSquare();
}

void UiBatch::Clear() {
    vertices_.clear();
    cmds_.clear();
    clip_ = false;
    glyphs_ = prims_ = 0;
    xf_ = Affine2{};
}

void UiBatch::SetClip(const Rect* px) {
    const bool on = px != nullptr;
    int x = 0, y = 0, w = 0, h = 0;
    if (px) {
        // Edges round outwards so partly covered pixels stay visible: x = 10.4 with width 5.2
        // becomes 10 to 16, a width of 6.
        x = int(std::floor(px->x));
        y = int(std::floor(px->y));
        w = std::max(0, int(std::ceil(px->x + px->width)) - x);
        h = std::max(0, int(std::ceil(px->y + px->height)) - y);
    }
    // An unchanged clip keeps the current command going, which saves a draw call. Two unclipped
    // states are equal whatever their numbers.
    if (on == clip_ && (!on || (x == clipX_ && y == clipY_ && w == clipW_ && h == clipH_))) return;
    clip_ = on;
    clipX_ = x, clipY_ = y, clipW_ = w, clipH_ = h;
    // A command that received no vertices is replaced, so clip changes with nothing drawn between
    // them leave no empty commands.
    if (!cmds_.empty() && cmds_.back().count == 0) cmds_.pop_back();
    UiDrawCmd cmd;
    cmd.first = uint32_t(vertices_.size());
    cmd.clip = on;
    cmd.clipX = x, cmd.clipY = y, cmd.clipW = w, cmd.clipH = h;
    cmds_.push_back(cmd);
}

// Opens the first command when shapes arrive before a clip change, using the clip state in force.
UiDrawCmd& UiBatch::Current() {
    if (cmds_.empty()) {
        UiDrawCmd cmd;
        cmd.first = uint32_t(vertices_.size());
        cmd.clip = clip_;
        cmd.clipX = clipX_, cmd.clipY = clipY_, cmd.clipW = clipW_, cmd.clipH = clipH_;
        cmds_.push_back(cmd);
    }
    return cmds_.back();
}

void UiBatch::Push(Vec2 units, Vec2 local, Color c, UiPrim kind, float p0, float p1, float p2) {
    const Vec2 px = xf_.Apply(units);
    UiDrawCmd& cmd = Current();  // before the push: a new command starts at this vertex
    vertices_.push_back(
        {px.x, px.y, local.x, local.y, c.r, c.g, c.b, c.a, float(int(kind)), p0, p1, p2});
    cmd.count += 1;
}

void UiBatch::Shape(const Rect& r, Color c, UiPrim kind, Vec2 localScale, Vec2 localOffset,
                    float p0, float p1, float p2, const FillPolygon& fill) {
    // The negated comparisons also reject NaN sizes. An empty fill polygon ends here, so a fill
    // amount of 0 draws nothing.
    if (fill.size() < 3 || c.a <= 0.0f || !(r.width > 0.0f) || !(r.height > 0.0f)) return;
    ++prims_;
    auto at = [&](Vec2 n) { return Vec2{r.x + n.x * r.width, r.y + n.y * r.height}; };
    // Local coordinates come from the position in the whole square, so a partial fill cuts the
    // shape without rescaling it. For RoundBox this gives pixels from the centre, for Ellipse -1
    // to 1 across the rectangle.
    auto local = [&](Vec2 n) { return (n + localOffset) * localScale; };
    for (size_t i = 1; i + 1 < fill.size(); ++i) {
        for (Vec2 n : {fill[0], fill[i], fill[i + 1]}) Push(at(n), local(n), c, kind, p0, p1, p2);
    }
}

void UiBatch::Solid(const Rect& r, Color c, const FillPolygon& fill) {
    Shape(r, c, UiPrim::Solid, {0, 0}, {0, 0}, 0, 0, 0, fill);
}

void UiBatch::RoundBox(const Rect& r, float radiusUnits, Color c, const FillPolygon& fill) {
    const float s = xf_.UnitScale();
    const Vec2 sizePx{r.width * s, r.height * s};
    // The radius stops at half the shorter side: a 100 by 40 pixel box allows at most 20.
    const float radius = std::clamp(radiusUnits * s, 0.0f, 0.5f * std::min(sizePx.x, sizePx.y));
    Shape(r, c, UiPrim::RoundBox, sizePx, {-0.5f, -0.5f}, sizePx.x * 0.5f, sizePx.y * 0.5f, radius,
          fill);
}

void UiBatch::Ellipse(const Rect& r, Color c, float innerShare, const FillPolygon& fill) {
    Shape(r, c, UiPrim::Ellipse, {2, 2}, {-0.5f, -0.5f}, std::clamp(innerShare, 0.0f, 0.99f), 0, 0,
          fill);
}

void UiBatch::Triangle(Vec2 p0, Vec2 p1, Vec2 p2, Color c) {
    if (c.a <= 0.0f) return;
    ++prims_;
    for (Vec2 p : {p0, p1, p2}) Push(p, {0, 0}, c, UiPrim::Solid, 0, 0, 0);
}

void UiBatch::Quad(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, Color c) { Convex({p0, p1, p2, p3}, c); }

void UiBatch::Line(Vec2 from, Vec2 to, float width, Color c) {
    const Vec2 d = to - from;
    const float len = glm::length(d);
    if (len < 1e-6f) return;
    // A perpendicular of half the width: from (0, 0) to (10, 0) with width 2 it is (0, 1), so the
    // quad spans y from -1 to 1. The length check above prevents a division by zero.
    const Vec2 n = Vec2{-d.y, d.x} / len * (width * 0.5f);
    Quad(from + n, to + n, to - n, from - n, c);
}

void UiBatch::Convex(const std::vector<Vec2>& pts, Color c) {
    if (pts.size() < 3 || c.a <= 0.0f) return;
    ++prims_;
    for (size_t i = 1; i + 1 < pts.size(); ++i)
        for (Vec2 p : {pts[0], pts[i], pts[i + 1]}) Push(p, {0, 0}, c, UiPrim::Solid, 0, 0, 0);
}

void UiBatch::Text(const TextLayout& layout, Color c, float boldShift, float soften) {
    if (c.a <= 0.0f) return;
    for (const PlacedGlyph& g : layout.glyphs) {
        const GlyphQuad& q = g.quad;
        // Shear moves only the top corners, slanting the glyph while its lower edge stays put.
        const Vec2 bl{q.x0, q.y0}, br{q.x1, q.y0}, tr{q.x1 + g.shear, q.y1},
            tl{q.x0 + g.shear, q.y1};
        const Vec2 uvBl{q.u0, q.v0}, uvBr{q.u1, q.v0}, uvTr{q.u1, q.v1}, uvTl{q.u0, q.v1};
        Push(bl, uvBl, c, UiPrim::Glyph, boldShift, soften, 0);
        Push(br, uvBr, c, UiPrim::Glyph, boldShift, soften, 0);
        Push(tr, uvTr, c, UiPrim::Glyph, boldShift, soften, 0);
        Push(bl, uvBl, c, UiPrim::Glyph, boldShift, soften, 0);
        Push(tr, uvTr, c, UiPrim::Glyph, boldShift, soften, 0);
        Push(tl, uvTl, c, UiPrim::Glyph, boldShift, soften, 0);
        ++glyphs_;
    }
}

}  // namespace engine::ui
