#pragma once
// Draws the UI model over the 3D view: every active canvas in sort order, each element in
// hierarchy order, with OpenGL 3.3 core. Texts come from the signed-distance font atlas, named
// sprites are drawn as shapes (UiSprites.h), and controls get the looks of their state
// (hovered, pressed, disabled, focused). Layout decisions live in the UI model; this file only
// turns canvas units into pixels. See docs/ui-drawing.md.
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/GlProgram.h"
#include "platform/render/UiBatch.h"
#include "platform/render/UiFont.h"

namespace engine {
class SceneObject;

namespace ui {
class Canvas;
class Image;
class Text;
}  // namespace ui

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs a current GL 3.3 core context. False (logged) when the shaders do not build; Draw
    // then does nothing. A missing font is logged and leaves texts out, shapes still draw.
    bool Init();
    // Frees the GL objects; the context must still be current.
    void Shutdown();
    bool ready() const { return programs_[0].valid(); }

    // Draws every active canvas over the bound framebuffer of w x h pixels. Also tells the UI
    // model the screen size, so layout and hits agree with what is drawn.
    void Draw(int width, int height);
    // Draw in two steps: BuildFrame (no GL, so it can run while the driver is busy), then
    // DrawBuilt, which sends what it built.
    void DrawBuilt(int width, int height);

    // Builds the frame's geometry without GL (what Draw would send), for headless checks.
    const ui::UiBatch& BuildFrame(int width, int height);

    const FontAtlas& font() const { return font_; }
    FontAtlas& font() { return font_; }

    // Caret blinking (on by default); tests switch it off for a caret that always shows.
    bool caretBlinks = true;

    // Of the last frame: glyph quads and primitives drawn, and draw calls made.
    size_t glyphsDrawn() const { return batch_.glyphCount(); }
    size_t quadsDrawn() const { return batch_.primitiveCount(); }
    size_t drawCalls() const { return drawCalls_; }

private:
    struct CachedText;
    void DrawLayer(ui::Canvas& layer);
    void DrawElement(SceneObject& obj, ui::Canvas& layer, float scale);
    void DrawImage(const ui::Image& img, SceneObject& obj, const ui::Rect& r, float alphaMul);
    void DrawText(const ui::Text& t, SceneObject& obj, const ui::Rect& r, float alphaMul);
    void DrawControlLook(SceneObject& obj, const ui::Rect& r, float alphaMul);
    const ui::TextLayout& Layout(const ui::Text& t, const ui::Rect& r, bool keepEnd);
    bool CaretOn() const;

    FontAtlas font_;
    bool fontOk_ = false;
    ui::UiBatch batch_;
    std::unordered_map<const ui::Text*, std::unique_ptr<CachedText>> texts_;
    uint64_t frame_ = 0;
    size_t drawCalls_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

    static constexpr int kKinds = 4;  // ui::UiPrim
    std::array<GlProgram, kKinds> programs_;
    unsigned vao_ = 0, vbo_ = 0;
    size_t vboBytes_ = 0;
};

}  // namespace engine
