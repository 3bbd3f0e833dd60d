#pragma once
// World-space texts: a ui::Text with no Canvas above it is a text in the 3D world (a racer's
// floating name, a vehicle's 3D speed text). Each is drawn as a billboard centred on its
// object, facing the camera, on a faint dark plate so it reads against sky and road alike.
// Size: a font unit is kMetresPerFontUnit metres, times the object's scale, kept between
// kMinPixels and kMaxPixels high on screen so a label neither vanishes in the distance nor
// fills the view when a rider draws alongside. A label partly off the screen's edge is moved in,
// so a racer beside the camera keeps a readable name. A label that would cover a HUD box
// marked with WorldTextKeepOut is left out, so names never sit over the standings or the map.
#include <vector>

#include "platform/render/GlProgram.h"
#include "platform/render/UiFont.h"
#include "platform/render/WorldTextKeepOut.h"

namespace engine {

class Camera;
class Engine;
namespace ui {
class Text;
}

class WorldTextRenderer {
public:
    // How far (pixels) to move a label centred at `centre` with half size `half` so it lies
    // inside a screen of `screen` pixels: zero for one already inside; one wholly outside stays
    // where it is (it is not seen). A label wider than the screen is centred on it.
    static Vec2 ShiftOntoScreen(Vec2 centre, Vec2 half, Vec2 screen);
    // Screen rects (pixels, y up: min x, min y, max x, max y) of the shown keep-out boxes.
    static std::vector<Vec4> KeepOutRects(Engine& engine);

    static constexpr float kMetresPerFontUnit = 0.05f;
    // Texts further than this are not drawn; they fade out over the last quarter.
    static constexpr float kMaxDistance = 140.0f;
    static constexpr float kMinPixels = 12.0f;
    static constexpr float kMaxPixels = 30.0f;

    WorldTextRenderer() = default;
    ~WorldTextRenderer();
    WorldTextRenderer(const WorldTextRenderer&) = delete;
    WorldTextRenderer& operator=(const WorldTextRenderer&) = delete;

    bool Init();  // context current; false (logged) without the font
    void Shutdown();
    // Finds the frame's texts and keep-out boxes (no GL: it can run while the driver is busy
    // elsewhere); the next Draw uses them. Draw finds them itself when this was not called.
    void Collect(Engine& engine, const Camera& camera, const Mat4& view);
    // Returns how many texts were drawn.
    int Draw(Engine& engine, const Camera& camera, const Mat4& view, const Mat4& projection,
             Vec2 screen);

private:
    struct Placed {
        const ui::Text* text;
        Vec3 position;
        float distance;
    };
    std::vector<Placed> placed_;  // far to near
    std::vector<Vec4> keepOut_;   // window pixels
    bool collected_ = false;

    struct Vertex {
        Vec3 position;
        Vec2 uv;
        Vec4 color;
        float plate;  // 1: the backing plate (flat colour), 0: a glyph
    };

    GlProgram program_;
    FontAtlas font_;
    unsigned vao_ = 0, vbo_ = 0;
    bool ready_ = false;
    std::vector<Vertex> vertices_;
};

}  // namespace engine
