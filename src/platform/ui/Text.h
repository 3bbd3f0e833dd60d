#pragma once
// A text label. The model keeps what to show and how; the renderer lays out the glyphs.
#include <string>

#include "platform/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    Text() { color = Color{0.2f, 0.2f, 0.2f, 1.0f}; }
    explicit Text(std::string initial) : Text() { text = std::move(initial); }

    std::string text;  // UTF-8
    std::string font = "DejaVuSans";
    int fontSize = 14;  // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Wrap lines at the rectangle's width; otherwise lines run past it.
    bool wrap = true;
    // Best fit: the renderer picks the largest size in [minSize, maxSize] that fits the rectangle.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.0f;

    // The size bestFit may choose from, always a valid range of at least 1.
    int FitMin() const;
    int FitMax() const;
};

}  // namespace engine::ui
