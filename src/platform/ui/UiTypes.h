#pragma once
// Plain records shared by the UI model and whoever draws it.
//
// Canvas units: the origin is the bottom-left corner of the canvas, x grows right, y grows up,
// like anchors ((0,0) bottom-left, (1,1) top-right). Screen points use the same orientation in
// pixels; the input layer flips the window's top-left y before handing points in.
#include <string>

#include "platform/runtime/Math.h"

namespace engine::ui {

using Color = Vec4;  // red, green, blue, alpha in 0..1

namespace colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
}  // namespace colors

struct Rect {
    float x = 0;  // left edge
    float y = 0;  // bottom edge
    float width = 0;
    float height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so two elements that touch both take a point on the seam; the topmost wins.
    bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

std::string ToString(const Rect& r);

}  // namespace engine::ui
