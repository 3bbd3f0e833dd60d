/*
 * Turns a sprite name into coloured primitives on a UiBatch. The name is first resolved to a
 * shape, by exact name and then by prefix; the shape then picks one branch of DrawSprite, which
 * adds its pieces from back to front and returns. Geometry is written as fractions of a rectangle
 * with y growing upwards, and Sub and P turn those fractions into canvas units. Pieces drawn
 * without the caller's fill mostly depend on a check that the whole sprite shows. Nothing is kept
 * between calls, so the same arguments give the same picture.
 */
#include "platform/render/UiSprites.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "platform/render/UiFont.h"

namespace engine::ui {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The corners are fractions of r measured from its lower left. With r.x = 10 and a width of 100, x
// from 0.2 to 0.8 gives x = 30 and a width of 60. Fractions outside 0..1 are allowed and reach
// past r, which the avatar's shoulders use.
Rect Sub(const Rect& r, float x0, float y0, float x1, float y1) {
    return Rect{r.x + x0 * r.width, r.y + y0 * r.height, (x1 - x0) * r.width, (y1 - y0) * r.height};
}
Vec2 P(const Rect& r, float x, float y) { return {r.x + x * r.width, r.y + y * r.height}; }
// Alpha stays as it is, so a darker rim is as transparent as the piece it belongs to.
Color Shade(Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }
// Each channel covers a share of its distance to 1: 0.2 with a share of 0.5 becomes 0.6. The alpha
// argument multiplies the colour's own, so a faded sprite keeps its highlights faded too.
Color Tint(Color c, float towardsWhite, float alpha = 1.0f) {
    return Color{c.r + (1 - c.r) * towardsWhite, c.g + (1 - c.g) * towardsWhite,
                 c.b + (1 - c.b) * towardsWhite, c.a * alpha};
}
// True only for the unit square listed from (0, 0) by way of (1, 0). The same square begun at
// another corner or listed the other way round counts as a partial fill, and the sprite then loses
// its details.
bool Whole(const FillPolygon& f) {
    return f.size() == 4 && f[0] == Vec2{0, 0} && f[1] == Vec2{1, 0} && f[2] == Vec2{1, 1} &&
           f[3] == Vec2{0, 1};
}

// Works byte by byte. The cast matters because tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// A steady colour per name, so two unknown pictures never look alike by accident.
Color HashColor(std::string_view name) {
    // The unsigned product wraps by design, and each char goes through uint8_t so that the result
    // does not depend on whether char is signed. The name is hashed as given, so upper and lower
    // case give different hashes even where they resolve to the same shape.
    uint32_t h = 2166136261u;
    for (char ch : name) h = (h ^ uint8_t(ch)) * 16777619u;
    // The hue runs from 0 up to 6, one unit per sixth of the colour circle. x rises and falls
    // between 0 and 1 for the channel that is changing: a hue of 1.5 gives x = 0.5 and the colour
    // {0.5, 1, 0}.
    const float hue = float(h % 360u) / 60.0f;
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    Vec3 rgb = hue < 1   ? Vec3{1, x, 0}
               : hue < 2 ? Vec3{x, 1, 0}
               : hue < 3 ? Vec3{0, 1, x}
               : hue < 4 ? Vec3{0, x, 1}
               : hue < 5 ? Vec3{x, 0, 1}
                         : Vec3{1, 0, x};
    // Brings every channel into 0.2..0.75, which leaves room both to darken the colour with Shade
    // and to lighten it with Tint.
    rgb = rgb * 0.55f + Vec3(0.2f);
    return Color{rgb, 1.0f};
}

// The size stops at zero when the margin eats the whole rectangle, so a small box never gets a
// negative width or height.
Rect Inset(const Rect& r, float by) {
    return Rect{r.x + by, r.y + by, std::max(0.0f, r.width - 2 * by),
                std::max(0.0f, r.height - 2 * by)};
}

// Multiplies alpha as well: a white image colour leaves the name's own colour unchanged, and a
// transparent one fades it.
Color Times(Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The angle is in radians and turns counter-clockwise, since y grows upwards.
void Arrow(UiBatch& b, const Rect& r, float angle, Color c) {
    // Pointing right, then turned: shaft and head in the unit square around the centre.
    const float ca = std::cos(angle), sa = std::sin(angle);
    // The turn happens in unit space before scaling to r, so r should be square or the arrow is
    // skewed. At a quarter turn the head's tip (0.4, 0) becomes (0, 0.4), which lands at (0.5,
    // 0.9), near the top.
    auto at = [&](float x, float y) {
        const float rx = x * ca - y * sa, ry = x * sa + y * ca;
        return P(r, 0.5f + rx, 0.5f + ry);
    };
    // The shaft runs to 0.05 while the head starts at 0, so the two overlap and no seam shows
    // between them.
    b.Quad(at(-0.38f, -0.12f), at(0.05f, -0.12f), at(0.05f, 0.12f), at(-0.38f, 0.12f), c);
    b.Triangle(at(0.0f, -0.32f), at(0.4f, 0.0f), at(0.0f, 0.32f), c);
}

// Five triangles around a pentagon. The tips lie at radius 0.48 and the notches at 0.2, with the
// first tip pointing straight up.
void Star(UiBatch& b, const Rect& r, Color c) {
    std::vector<Vec2> inner;
    for (int i = 0; i < 5; ++i) {
        const float outerA = kPi / 2 + float(i) * 2 * kPi / 5;
        // The notches sit 36 degrees to either side of a tip, so neighbouring triangles share one.
        const float innerA0 = outerA - kPi / 5, innerA1 = outerA + kPi / 5;
        const Vec2 tip = P(r, 0.5f + 0.48f * std::cos(outerA), 0.5f + 0.48f * std::sin(outerA));
        const Vec2 i0 = P(r, 0.5f + 0.2f * std::cos(innerA0), 0.5f + 0.2f * std::sin(innerA0));
        const Vec2 i1 = P(r, 0.5f + 0.2f * std::cos(innerA1), 0.5f + 0.2f * std::sin(innerA1));
        b.Triangle(i0, tip, i1, c);
        // Only the second notch is kept, because the first one is the second of the tip before.
        // That gives the pentagon its five corners once each and in order, as the convex fill
        // below needs.
        inner.push_back(i1);
    }
    b.Convex(inner, c);
}

// Draws nothing when there is no loaded font or the name is empty, which leaves the plain tile.
void Letter(UiBatch& b, const Rect& r, std::string_view name, Color c, const FontAtlas* font) {
    if (!font || !font->loaded() || name.empty()) return;
    // First character of the name (a whole UTF-8 sequence).
    size_t len = 1;
    const auto b0 = static_cast<unsigned char>(name[0]);
    // The lead byte of a UTF-8 sequence tells its length. A name that ends in the middle of a
    // sequence is held to the bytes it has by the min below.
    if (b0 >= 0xF0) len = 4;
    else if (b0 >= 0xE0) len = 3;
    else if (b0 >= 0xC0) len = 2;
    std::string first(name.substr(0, std::min(len, name.size())));
    // Only a single-byte letter is raised to upper case; changing one byte of a longer sequence
    // would break the character.
    if (first.size() == 1) first[0] = char(std::toupper(static_cast<unsigned char>(first[0])));
    TextStyle style;
    style.bestFit = true;
    style.fitMin = 4;
    // The letter may take up to 70% of the height: a tile 100 high allows sizes 4 to 70. The lower
    // bound keeps the range valid on very small tiles.
    style.fitMax = std::max(4, int(r.height * 0.7f));
    style.alignment = TextAnchor::MiddleCenter;
    style.fontStyle = FontStyle::Bold;
    b.Text(LayoutText(*font, first, r, style), c);
}

}  // namespace

// A 200 x 100 box at the origin gives a square of 100 at x = 50, y = 0.
Rect CentredSquare(const Rect& r) {
    const float s = std::min(r.width, r.height);
    return Rect{r.x + (r.width - s) * 0.5f, r.y + (r.height - s) * 0.5f, s, s};
}

// Exact names win over prefixes, and a name that matches neither is Unknown, the empty name
// included.
SpriteShape ResolveSprite(std::string_view raw) {
    const std::string n = Lower(raw);
    // Keys must be in lower case, because they are compared with the lowered name; a key with a
    // capital would never match.
    static constexpr std::pair<std::string_view, SpriteShape> kNames[] = {
        {"lamp", SpriteShape::Lamp},
        {"light", SpriteShape::Lamp},
        {"medal", SpriteShape::Medal},
        {"wrong-way", SpriteShape::WrongWay},
        {"turbo", SpriteShape::Turbo},
        {"nitro", SpriteShape::Turbo},
        {"arrow", SpriteShape::ArrowRight},
        {"arrow-right", SpriteShape::ArrowRight},
        {"arrow-left", SpriteShape::ArrowLeft},
        {"arrow-up", SpriteShape::ArrowUp},
        {"arrow-down", SpriteShape::ArrowDown},
        {"steering-wheel", SpriteShape::SteeringWheel},
        {"checkmark", SpriteShape::Checkmark},
        {"knob", SpriteShape::Knob},
        {"handle", SpriteShape::Knob},
        {"coin", SpriteShape::Coin},
        {"star", SpriteShape::Star},
        {"lock", SpriteShape::Lock},
        {"pause", SpriteShape::Pause},
        {"play", SpriteShape::Play},
        {"circle", SpriteShape::Disc},
        {"disc", SpriteShape::Disc},
        {"ring", SpriteShape::Ring},
        {"rounded", SpriteShape::Panel},
        {"panel", SpriteShape::Panel},
        {"background", SpriteShape::Panel},
        {"uisprite", SpriteShape::Panel},
        {"splash-logo", SpriteShape::Gauge},
        {"logo", SpriteShape::Gauge},
        {"gauge", SpriteShape::Gauge},
        {"pointing-hand", SpriteShape::PointingHand},
    };
    for (const auto& [name, shape] : kNames)
        if (n == name) return shape;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test:
    // "bike" and "bike-red" both match, "my-bike" does not.
    if (n.rfind("bike", 0) == 0) return SpriteShape::Bike;
    if (n.rfind("level", 0) == 0 || n.rfind("track", 0) == 0) return SpriteShape::Track;
    if (n.rfind("avatar", 0) == 0) return SpriteShape::Avatar;
    if (n.rfind("rider", 0) == 0) return SpriteShape::Rider;
    return SpriteShape::Unknown;
}

bool IsKnownSprite(std::string_view name) { return ResolveSprite(name) != SpriteShape::Unknown; }

void DrawSprite(UiBatch& b, std::string_view name, const Rect& box, Color c,
                const FillPolygon& fill, const FontAtlas* font) {
    DrawSprite(b, ResolveSprite(name), name, box, c, fill, font);
}

// Every branch must return, or the unknown tile at the end is painted over its shape. A shape
// without a branch of its own also ends up as that tile. Within a branch the order of calls is the
// order of layers.
void DrawSprite(UiBatch& b, SpriteShape shape, std::string_view name, const Rect& box, Color c,
                const FillPolygon& fill, const FontAtlas* font) {
    using S = SpriteShape;
    // Lines, triangles, quads and convex pieces are given no fill here, so they cannot follow a
    // partial one. This flag decides whether they are drawn at all or replaced by something
    // simpler.
    const bool whole = Whole(fill);
    // Keeps round shapes round in a wide or tall box. Panels, gauges, bikes, tracks and the
    // unknown tile work from the full box instead.
    const Rect sq = CentredSquare(box);

    if (shape == S::Lamp) {
        // The darker disc shows as a rim, because the disc over it is 8% smaller on each side.
        b.Ellipse(sq, Shade(c, 0.55f), 0.0f, fill);
        b.Ellipse(Sub(sq, 0.08f, 0.08f, 0.92f, 0.92f), c, 0.0f, fill);
        // A pale, half-transparent spot at the upper left, which reads as a reflection on the
        // glass.
        if (whole) b.Ellipse(Sub(sq, 0.22f, 0.5f, 0.52f, 0.8f), Tint(c, 0.8f, 0.45f));
        return;
    }
    if (shape == S::Medal) {
        // The ribbons go first so that the disc, which reaches up to 0.7, hides their lower ends
        // at 0.5.
        if (whole) {
            const Color ribbon = Shade(c, 0.6f);
            b.Quad(P(sq, 0.22f, 1.0f), P(sq, 0.42f, 1.0f), P(sq, 0.58f, 0.5f), P(sq, 0.38f, 0.5f),
                   ribbon);
            b.Quad(P(sq, 0.58f, 1.0f), P(sq, 0.78f, 1.0f), P(sq, 0.62f, 0.5f), P(sq, 0.42f, 0.5f),
                   ribbon);
        }
        const Rect disc = Sub(sq, 0.15f, 0.0f, 0.85f, 0.7f);
        b.Ellipse(disc, Shade(c, 0.7f), 0.0f, fill);
        b.Ellipse(Sub(disc, 0.1f, 0.1f, 0.9f, 0.9f), c, 0.0f, fill);
        if (whole) Star(b, Sub(disc, 0.25f, 0.25f, 0.75f, 0.75f), Tint(c, 0.5f));
        return;
    }
    if (shape == S::WrongWay) {
        // A U-turn: up the right, over the top, down the left into an arrow head.
        b.Solid(Sub(sq, 0.62f, 0.12f, 0.82f, 0.55f), c, FullSquare());
        // The polygon keeps the upper half of the ring. The outer radius is 0.32 and the hole
        // takes 0.375 of it, so the band is 0.32 * 0.625 = 0.2 wide, just like the two legs. The
        // ring's centre is at 0.55, where the legs end; move one and the others must follow.
        b.Ellipse(Sub(sq, 0.18f, 0.23f, 0.82f, 0.87f), c, 0.375f,
                  FillPolygon{{0, 0.5f}, {1, 0.5f}, {1, 1}, {0, 1}});
        b.Solid(Sub(sq, 0.18f, 0.38f, 0.38f, 0.55f), c, FullSquare());
        // The head's base at 0.4 overlaps the left leg, which starts at 0.38, and its tip at x =
        // 0.28 is on that leg's centre line.
        b.Triangle(P(sq, 0.06f, 0.4f), P(sq, 0.5f, 0.4f), P(sq, 0.28f, 0.1f), c);
        return;
    }
    if (shape == S::Turbo) {
        // A partial fill shows a plain disc in the full colour, without the bolt.
        if (!whole) {
            b.Ellipse(sq, c, 0.0f, fill);
            return;
        }
        b.Ellipse(sq, Shade(c, 0.35f));
        const Color bolt = Tint(c, 0.25f);
        // The bolt's outline is concave: two convex halves meeting at the kink.
        const Vec2 top = P(sq, 0.62f, 0.94f), left = P(sq, 0.27f, 0.46f),
                   kinkLow = P(sq, 0.5f, 0.46f);
        const Vec2 tip = P(sq, 0.38f, 0.06f), right = P(sq, 0.74f, 0.56f),
                   kinkHigh = P(sq, 0.52f, 0.56f);
        b.Convex({top, left, kinkLow, kinkHigh}, bolt);
        b.Convex({kinkHigh, kinkLow, tip, right}, bolt);
        return;
    }
    if (shape == S::ArrowRight || shape == S::ArrowLeft || shape == S::ArrowUp ||
        shape == S::ArrowDown) {
        // One drawing serves all four directions. For a partial fill the arrow gives way to a
        // filled square, which can be cut.
        float a = 0.0f;
        if (shape == S::ArrowLeft) a = kPi;
        if (shape == S::ArrowUp) a = kPi / 2;
        if (shape == S::ArrowDown) a = -kPi / 2;
        if (whole) Arrow(b, sq, a, c);
        else b.Solid(sq, c, fill);
        return;
    }
    if (shape == S::SteeringWheel) {
        // The hole takes 0.74 of the radius, so the rim is 0.13 of the square wide. The spokes
        // below end at 0.05 from the edge, inside the rim, and so meet it without a gap.
        b.Ellipse(sq, c, 0.74f, fill);
        if (whole) {
            const Vec2 hub = P(sq, 0.5f, 0.5f);
            const float w = sq.width * 0.1f;
            b.Line(hub, P(sq, 0.05f, 0.5f), w, c);
            b.Line(hub, P(sq, 0.95f, 0.5f), w, c);
            b.Line(hub, P(sq, 0.5f, 0.05f), w, c);
            // Drawn after the spokes to cover the point where they meet.
            b.Ellipse(Sub(sq, 0.35f, 0.35f, 0.65f, 0.65f), Shade(c, 0.7f));
            // The top mark shows how far the wheel is turned.
            b.Ellipse(Sub(sq, 0.45f, 0.82f, 0.55f, 0.98f), Color{1, 0.3f, 0.2f, c.a});
        }
        return;
    }
    if (shape == S::Checkmark) {
        if (!whole) return b.Solid(sq, c, fill);
        // The strokes overlap around (0.4, 0.19), so the corner of the tick is closed. Their width
        // follows the square, which keeps the proportions at any size.
        const float w = sq.width * 0.16f;
        b.Line(P(sq, 0.12f, 0.52f), P(sq, 0.42f, 0.2f), w, c);
        b.Line(P(sq, 0.38f, 0.18f), P(sq, 0.9f, 0.85f), w, c);
        return;
    }
    if (shape == S::Knob) {
        b.Ellipse(sq, Shade(c, 0.6f), 0.0f, fill);
        b.Ellipse(Sub(sq, 0.12f, 0.12f, 0.88f, 0.88f), c, 0.0f, fill);
        return;
    }
    if (shape == S::Coin) {
        b.Ellipse(sq, Shade(c, 0.7f), 0.0f, fill);
        b.Ellipse(Sub(sq, 0.1f, 0.1f, 0.9f, 0.9f), c, 0.0f, fill);
        // A thin engraved ring: with a radius of 0.28 and a hole of 0.85 of it, the line is about
        // 0.04 of the square wide.
        b.Ellipse(Sub(sq, 0.22f, 0.22f, 0.78f, 0.78f), Shade(c, 0.85f), 0.85f, fill);
        return;
    }
    if (shape == S::Star) {
        if (whole) Star(b, sq, c);
        else b.Ellipse(sq, c, 0.0f, fill);
        return;
    }
    if (shape == S::Lock) {
        // The upper half of a ring makes the shackle. Its centre is at 0.65, where the two short
        // legs below take over.
        b.Ellipse(Sub(sq, 0.25f, 0.35f, 0.75f, 0.95f), c, 0.6f,
                  {{0, 0.5f}, {1, 0.5f}, {1, 1}, {0, 1}});
        b.Solid(Sub(sq, 0.25f, 0.5f, 0.33f, 0.65f), c);
        b.Solid(Sub(sq, 0.67f, 0.5f, 0.75f, 0.65f), c);
        // Comes after the legs and reaches up to 0.55, so it hides their lower ends at 0.5.
        b.RoundBox(Sub(sq, 0.15f, 0.05f, 0.85f, 0.55f), sq.width * 0.08f, c, fill);
        b.Ellipse(Sub(sq, 0.44f, 0.22f, 0.56f, 0.36f), Shade(c, 0.4f));
        return;
    }
    if (shape == S::Pause) {
        b.Solid(Sub(sq, 0.25f, 0.15f, 0.42f, 0.85f), c, fill);
        b.Solid(Sub(sq, 0.58f, 0.15f, 0.75f, 0.85f), c, fill);
        return;
    }
    if (shape == S::Play) {
        if (whole) b.Triangle(P(sq, 0.25f, 0.15f), P(sq, 0.85f, 0.5f), P(sq, 0.25f, 0.85f), c);
        else b.Solid(sq, c, fill);
        return;
    }
    if (shape == S::Disc) {
        b.Ellipse(sq, c, 0.0f, fill);
        return;
    }
    if (shape == S::Ring) {
        b.Ellipse(sq, c, 0.8f, fill);
        return;
    }
    if (shape == S::Panel) {
        // Uses the full box, so panels stretch with their image. The radius comes from the shorter
        // side: a 200 x 40 panel gets corners of 6.
        b.RoundBox(box, std::min(box.width, box.height) * 0.15f, c, fill);
        return;
    }
    // h is the dial's radius, limited so that half a dial fits both the height and the width.
    if (shape == S::Gauge) {
        // A rev counter past the red line: a half dial, its red zone and the needle in it.
        const float h = std::min(box.height, box.width * 0.5f);
        // The rectangle holds the full circle, whose lower half hangs below the visible part. A
        // 200 x 60 box at the origin gives h = 60 and a dial of 120 at (40, -60), so the upper
        // half fills y from 0 to 60.
        const Rect dial{box.x + box.width * 0.5f - h, box.y + (box.height - h) * 0.5f - h, 2 * h,
                        2 * h};
        const FillPolygon upper{{0, 0.5f}, {1, 0.5f}, {1, 1}, {0, 1}};
        b.Ellipse(dial, Color{0.85f, 0.85f, 0.9f, c.a}, 0.72f, upper);
        b.Ellipse(dial, Color{0.95f, 0.12f, 0.1f, c.a}, 0.72f,
                  FillShape(FillMethod::Radial360, 1, false, 0.125f));
        if (!whole) return;
        const Vec2 hub = P(dial, 0.5f, 0.5f);
        // This is 39.6 degrees above the horizontal, while the red zone spans an eighth of a turn,
        // 45 degrees. Change the two together, or the needle leaves the red.
        const float angle = 0.22f * kPi;
        b.Line(hub, P(dial, 0.5f + 0.44f * std::cos(angle), 0.5f + 0.44f * std::sin(angle)),
               h * 0.09f, Color{0.95f, 0.12f, 0.1f, c.a});
        b.Ellipse(Rect{hub.x - h * 0.14f, hub.y - h * 0.14f, h * 0.28f, h * 0.28f}, Shade(c, 0.9f));
        return;
    }
    if (shape == S::PointingHand) {
        // A gloved hand pointing down at what it shows.
        if (!whole) return b.RoundBox(sq, sq.width * 0.2f, c, fill);
        // Each part is drawn twice: a dark box, then a light one 0.02 smaller on every side with a
        // radius smaller by the same 0.02, which leaves an even outline. The palm follows the
        // finger, so its outline also separates the two.
        const Color glove = Tint(c, 0.1f), edge = Shade(c, 0.55f);
        b.RoundBox(Sub(sq, 0.38f, 0.0f, 0.6f, 0.55f), sq.width * 0.11f, edge);
        b.RoundBox(Sub(sq, 0.4f, 0.02f, 0.58f, 0.53f), sq.width * 0.09f, glove);
        b.RoundBox(Sub(sq, 0.22f, 0.4f, 0.82f, 0.88f), sq.width * 0.14f, edge);
        b.RoundBox(Sub(sq, 0.24f, 0.42f, 0.8f, 0.86f), sq.width * 0.12f, glove);
        b.RoundBox(Sub(sq, 0.26f, 0.84f, 0.78f, 1.0f), sq.width * 0.05f, Shade(c, 0.75f));
        return;
    }
    if (shape == S::Bike) {
        // A motorbike from the side, in a colour of its own per name.
        const Color paint = Times(HashColor(name), c);
        // The largest centred box with sides 1.6 to 1, so the bike is never stretched. 200 x 100
        // gives 160 x 100 at x = 20; 160 x 200 gives 160 x 100 at y = 50.
        const Rect bx = box.width > box.height * 1.6f
                            ? Rect{box.x + (box.width - box.height * 1.6f) * 0.5f, box.y,
                                   box.height * 1.6f, box.height}
                            : Rect{box.x, box.y + (box.height - box.width / 1.6f) * 0.5f, box.width,
                                   box.width / 1.6f};
        const float wheel = bx.height * 0.42f;
        const Color tyre{0.08f, 0.08f, 0.1f, c.a}, metal{0.75f, 0.75f, 0.8f, c.a};
        const Rect rear{bx.x + bx.width * 0.04f, bx.y + bx.height * 0.04f, wheel, wheel};
        const Rect front{bx.x + bx.width * 0.96f - wheel, bx.y + bx.height * 0.04f, wheel, wheel};
        // The wheels are the only parts that follow a partial fill. They are drawn first, so that
        // the fork and swing arm lie over their hubs.
        for (const Rect& w : {rear, front}) {
            b.Ellipse(w, tyre, 0.0f, fill);
            b.Ellipse(Sub(w, 0.3f, 0.3f, 0.7f, 0.7f), metal, 0.0f, fill);
        }
        if (!whole) return;
        b.Line(P(front, 0.5f, 0.5f), P(bx, 0.72f, 0.78f), bx.height * 0.05f, metal);  // fork
        b.Line(P(rear, 0.5f, 0.5f), P(bx, 0.45f, 0.42f), bx.height * 0.06f, metal);   // swing arm
        b.Quad(P(bx, 0.3f, 0.45f), P(bx, 0.7f, 0.4f), P(bx, 0.78f, 0.72f), P(bx, 0.38f, 0.66f),
               paint);
        b.Quad(P(bx, 0.18f, 0.62f), P(bx, 0.45f, 0.6f), P(bx, 0.45f, 0.7f), P(bx, 0.16f, 0.72f),
               Color{0.1f, 0.1f, 0.12f, c.a});  // seat
        b.Quad(P(bx, 0.62f, 0.66f), P(bx, 0.8f, 0.7f), P(bx, 0.82f, 0.8f), P(bx, 0.66f, 0.78f),
               Tint(paint, 0.3f));
        b.Line(P(bx, 0.74f, 0.82f), P(bx, 0.66f, 0.9f), bx.height * 0.04f, tyre);  // bars
        return;
    }
    if (shape == S::Track) {
        // A circuit seen from above on a tile: a loop of road with its start line, shaped a
        // little differently per name.
        const Color tile = Times(HashColor(name), c);
        const float radius = std::min(box.width, box.height) * 0.12f;
        b.RoundBox(box, radius, tile, fill);
        if (!whole) return;
        // The last byte picks the layout, so names that end in consecutive digits differ: '1' is
        // 49 and gives 1, '2' gives 2, '3' gives 0. An empty name gets layout 0.
        const uint32_t layout = uint32_t(name.empty() ? 0 : uint8_t(name.back())) % 3;
        const Rect loop = layout == 0   ? Sub(box, 0.14f, 0.3f, 0.86f, 0.7f)
                          : layout == 1 ? Sub(box, 0.25f, 0.2f, 0.75f, 0.8f)
                                        : Sub(box, 0.18f, 0.25f, 0.82f, 0.75f);
        const float road = std::min(loop.width, loop.height) * 0.16f;
        const float turn = std::min(loop.width, loop.height) * (layout == 2 ? 0.2f : 0.45f);
        // The road is a dark box with a smaller one in the tile's colour laid over it. Taking the
        // road's width off the radius keeps the band even through the bends: a shorter side of 100
        // gives a road of 16 and radii of 45 and 29.
        b.RoundBox(loop, turn, Color{0.12f, 0.12f, 0.14f, 0.85f * c.a});
        b.RoundBox(Inset(loop, road), std::max(0.0f, turn - road), tile);
        const Vec2 a = P(loop, 0.5f, 0.0f);
        // The start line is exactly as long as the road is wide, and crosses it at the middle of
        // the loop's lower side.
        b.Solid(Rect{a.x - road * 0.15f, a.y, road * 0.3f, road}, Color{1, 1, 1, c.a});
        return;
    }
    if (shape == S::Avatar || shape == S::Rider) {
        // Head and shoulders on a tile; a rider wears a helmet with its visor.
        const Color tone = Times(HashColor(name), c);
        b.RoundBox(sq, sq.width * 0.12f, Shade(tone, 0.5f), fill);
        if (!whole) return;
        const Color person = Tint(tone, 0.55f);
        const bool rider = shape == S::Rider;
        const Rect head =
            rider ? Sub(sq, 0.28f, 0.44f, 0.72f, 0.88f) : Sub(sq, 0.32f, 0.48f, 0.68f, 0.84f);
        b.Ellipse(head, rider ? Tint(tone, 0.25f) : person);
        if (rider)
            b.RoundBox(Sub(head, 0.2f, 0.38f, 0.95f, 0.62f), head.height * 0.1f,
                       Color{0.1f, 0.1f, 0.14f, c.a});
        // The ellipse reaches a quarter of the square below the tile, and the fill cuts that part
        // off. It is 0.7 high, so cutting at 0.36 lands at -0.25 + 0.252, just above the tile's
        // lower edge. Change the height and the cut must change too.
        b.Ellipse(Sub(sq, 0.14f, -0.25f, 0.86f, 0.45f), person, 0.0f,
                  {{0, 0.36f}, {1, 0.36f}, {1, 1}, {0, 1}});
        return;
    }
    // Unknown: a tile of the name's own colour with its first letter.
    const Color tile = Times(HashColor(name), c);
    b.RoundBox(box, std::min(box.width, box.height) * 0.12f, tile, fill);
    // The letter is the tile's colour moved most of the way to white, so it stands out on any
    // tile. It has no partial form and is left out when the tile is cut.
    if (whole) Letter(b, CentredSquare(box), name, Tint(tile, 0.85f), font);
}

}  // namespace engine::ui
