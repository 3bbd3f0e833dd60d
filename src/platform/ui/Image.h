#pragma once
// A picture, a flat colour (no sprite) or a gauge (a filled image).
#include <string>

#include "platform/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Where a fill starts. Horizontal: Left/Right; vertical: Bottom/Top; radial: the corner or
// edge named (Radial360 starts at Bottom, Right, Top or Left).
enum class FillOrigin { Left = 0, Bottom = 0, Right = 1, Top = 1, Third = 2, Fourth = 3 };

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::string spriteName) : sprite(std::move(spriteName)) {}

    // Sprite name as the renderer's atlas knows it; empty draws the plain colour.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // one of FillOrigin for the method
    bool fillClockwise = true;
    bool preserveAspect = false;

    // What the renderer made of `sprite`, kept so a frame does not look the name up again; it
    // is looked up anew when `sprite` no longer matches `name`.
    struct SpriteLookup {
        std::string name;
        int shape = -1;  // the renderer's own code for the shape; -1 not looked up
    };
    mutable SpriteLookup spriteLookup;

    // Share of a filled image that is drawn, 0..1. Out-of-range values are clamped and NaN
    // reads as 0, so a bad gauge value shows empty rather than garbage.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine::ui
