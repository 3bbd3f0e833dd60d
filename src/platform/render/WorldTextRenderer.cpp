/*
 * Draws canvas-less texts as camera-facing labels in a single blended draw call. Collect gathers
 * the visible texts, sorted far to near, along with the HUD boxes to avoid; Draw sizes, shifts or
 * drops each label, builds its triangles on the CPU and submits them together. Init must have
 * succeeded, otherwise both do nothing. Each Collect serves one Draw, and the text pointers it
 * stores must stay valid until that Draw.
 */
#include "platform/render/WorldTextRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

// Positions arrive already in world space, so one matrix serves all the labels in the buffer.
const char* kTextVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aPlate;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vPlate;
void main() {
    vUv = aUv;
    vColor = aColor;
    vPlate = aPlate;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The atlas holds a distance field with the glyph edge at 0.5. fwidth widens or narrows the soft
// band to suit the size on screen, and the 1e-4 floor keeps the two smoothstep edges apart where d
// is constant, since equal edges are undefined. Plates ignore the sampled value.
const char* kTextFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vPlate;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(0.7 * fwidth(d), 1e-4);
    float a = vPlate > 0.5 ? 1.0 : smoothstep(0.5 - w, 0.5 + w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace

WorldTextRenderer::~WorldTextRenderer() = default;

// ready_ is set last, so a missing font or a failed shader build leaves Collect and Draw as
// no-ops.
bool WorldTextRenderer::Init() {
    if (!font_.loaded() && !font_.LoadDefault()) {
        Log::Warning("RENDER: no font for world texts; name labels are not drawn");
        return false;
    }
    if (!program_.Build("world-text", kTextVertex, kTextFragment)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Locations 0 to 3 must agree with the inputs of kTextVertex and the fields of Vertex. Each
    // pointer call records the buffer bound at that moment, which is why vbo_ is bound first.
    const auto stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, plate)));
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

// Needs the GL context current. Clearing ready_ stops Collect and Draw from using the deleted
// objects until Init runs again.
void WorldTextRenderer::Shutdown() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = vbo_ = 0;
    font_.DestroyTexture();
    program_.Destroy();
    ready_ = false;
}

// Works on each axis by itself. With a screen 800 wide, a centre at 30 and a half width of 50, the
// label spans -20 to 80, so it moves by 20 and then spans 0 to 100.
Vec2 WorldTextRenderer::ShiftOntoScreen(Vec2 centre, Vec2 half, Vec2 screen) {
    Vec2 shift(0.0f);
    for (int k = 0; k < 2; ++k) {
        const float lo = centre[k] - half[k], hi = centre[k] + half[k];
        // Leaves the whole function, dropping a shift already found for the other axis.
        if (hi <= 0.0f || lo >= screen[k]) return Vec2(0.0f);  // not on screen at all
        // Tested before the edges, because a label this large can't satisfy both of them. Half 500
        // at centre 100 on an 800 screen moves by 300, to the middle.
        if (2.0f * half[k] >= screen[k]) shift[k] = 0.5f * screen[k] - centre[k];
        else if (lo < 0.0f) shift[k] = -lo;
        else if (hi > screen[k]) shift[k] = screen[k] - hi;
    }
    return shift;
}

std::vector<Vec4> WorldTextRenderer::KeepOutRects(Engine& engine) {
    std::vector<Vec4> rects;
    for (WorldTextKeepOut* k : engine.FindObjectsOfType<WorldTextKeepOut>()) {
        if (!k->isActiveAndEnabled()) continue;
        const auto* rt = k->gameObject().GetComponent<ui::RectTransform>();
        const ui::Canvas* canvas = ui::Canvas::Of(k->gameObject());
        if (!rt || !canvas) continue;
        const ui::Rect r = rt->canvasRect();
        const Vec2 lo = canvas->CanvasToScreen(r.min()), hi = canvas->CanvasToScreen(r.max());
        rects.emplace_back(lo.x, lo.y, hi.x, hi.y);
    }
    return rects;
}

// The lists are emptied and collected_ is set even when not ready, so a later Draw neither sees
// old labels nor searches again.
void WorldTextRenderer::Collect(Engine& engine, const Camera& camera, const Mat4& view) {
    placed_.clear();
    keepOut_.clear();
    collected_ = true;
    if (!ready_) return;
    for (ui::Text* t : engine.FindObjectsOfType<ui::Text>()) {
        if (t->text.empty() || !t->IsVisible() || ui::Canvas::Of(t->gameObject())) continue;
        const Vec3 p = t->transform().position();
        // View space looks along -z, so this is depth along the view axis rather than
        // straight-line distance. Texts behind the camera come out negative and fail the
        // near-plane test.
        const float distance = -(view * Vec4(p, 1.0f)).z;
        if (distance <= camera.nearClipPlane || distance > kMaxDistance) continue;
        placed_.push_back({t, p, distance});
    }
    if (placed_.empty()) return;
    // Labels don't write depth, so the drawing order alone decides which one ends up on top.
    std::sort(placed_.begin(), placed_.end(),
              [](const Placed& a, const Placed& b) { return a.distance > b.distance; });
    keepOut_ = KeepOutRects(engine);
}

int WorldTextRenderer::Draw(Engine& engine, const Camera& camera, const Mat4& view,
                            const Mat4& projection, Vec2 screen) {
    if (!collected_) Collect(engine, camera, view);
    collected_ = false;
    if (!ready_ || screen.y <= 0.0f || placed_.empty()) return 0;
    const std::vector<Placed>& placed = placed_;

    const Vec3 right = camera.transform().right();
    const Vec3 up = camera.transform().up();
    constexpr float px = FontAtlas::kBasePixels;
    // Pixels on screen per metre at one metre from the camera.
    const float focal =
        screen.y /
        (2.0f * std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f));
    // The boxes are in window pixels; the view may be drawn smaller than the window.
    std::vector<Vec4> keepOut = keepOut_;
    // Works on a copy, so keepOut_ stays in window pixels. A 960 wide view in a 1920 wide window
    // halves x: a box from 0 to 400 becomes 0 to 200.
    const Vec2 window = ui::Canvas::ScreenSize();
    if (window.x > 0.0f && window.y > 0.0f)
        for (Vec4& r : keepOut) r *= Vec4(screen / window, screen / window);
    int drawn = 0;
    vertices_.clear();
    for (const Placed& p : placed) {
        const ui::Text& t = *p.text;
        const FontFace face =
            t.fontStyle == ui::FontStyle::Bold || t.fontStyle == ui::FontStyle::BoldAndItalic
                ? FontFace::Bold
                : FontFace::Regular;
        float metres =
            float(std::max(t.fontSize, 1)) * kMetresPerFontUnit * t.transform().lossyScale().y;
        // Kept between a readable and a modest size on screen, near or far.
        const float onScreen = std::clamp(metres * focal / p.distance, kMinPixels, kMaxPixels);
        // Turns the clamped pixel height back into metres at this distance. Font size 14 at scale
        // 1 is 0.7 m; with a 60 degree field of view and 1080 pixels of height, focal is about
        // 935, so at 100 m it would be 6.5 pixels high. It is raised to 12, which takes about 1.28
        // m.
        metres = onScreen * p.distance / focal;
        // Text is measured and laid out at the atlas's base size px; this one factor takes those
        // units to metres.
        const float scale = metres / font_.lineHeight(px);
        const float width = font_.Measure(t.text, px, face);
        // Height of the line's midpoint above the baseline, subtracted in `at` so the label is
        // centred on its object and not standing on it.
        const float middle = 0.5f * (font_.ascent(px) - font_.descent(px));
        // Full strength up to 105 m, half at 122.5 m and nothing at 140 m.
        const float fade =
            std::clamp((kMaxDistance - p.distance) / (0.25f * kMaxDistance), 0.0f, 1.0f);
        Vec4 colour = t.DrawColor();
        colour.a *= fade;
        const float pad = 0.25f * px;
        // Moved in from the screen's edge: the label's size and centre in pixels.
        Vec3 centre = p.position;
        const Vec4 clip = projection * view * Vec4(p.position, 1.0f);
        // With w at or below zero the projection has no meaningful pixel, so the label skips both
        // the shift and the box test.
        if (clip.w > 0.0f) {
            const Vec2 pixel((clip.x / clip.w * 0.5f + 0.5f) * screen.x,
                             (clip.y / clip.w * 0.5f + 0.5f) * screen.y);
            const float toPixels = focal / p.distance;  // per metre at the label's distance
            // The half size covers the plate, padding included: pad on each side and 0.3 pad above
            // and below. Keep it in step with the plate quad below, or the plate's edge could
            // still leave the screen or overlap a box.
            const Vec2 half(0.5f * (width + 2.0f * pad) * scale * toPixels,
                            0.5f * (font_.lineHeight(px) + 0.6f * pad) * scale * toPixels);
            const Vec2 shiftPixels = ShiftOntoScreen(pixel, half, screen);
            const Vec2 at = pixel + shiftPixels;
            // Tested at the shifted position, since moving a label in from the edge may push it
            // onto a box. Merely touching edges don't count.
            const bool overBox = std::any_of(keepOut.begin(), keepOut.end(), [&](const Vec4& r) {
                return at.x + half.x > r.x && at.x - half.x < r.z && at.y + half.y > r.y &&
                       at.y - half.y < r.w;
            });
            if (overBox) continue;
            // Moving along the camera's right and up axes keeps the depth unchanged, so the
            // pixel-to-metre factor stays valid.
            const Vec2 shift = shiftPixels / toPixels;
            centre += right * shift.x + up * shift.y;
        }
        ++drawn;
        auto at = [&](float x, float y) {
            return centre + right * ((x - 0.5f * width) * scale) + up * ((y - middle) * scale);
        };
        // Two triangles sharing the a to cc diagonal, six vertices in all, as the draw uses no
        // index buffer.
        auto quad = [&](float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1, Vec4 c,
                        float plate) {
            const Vertex a{at(x0, y0), uv0, c, plate}, b{at(x1, y0), Vec2(uv1.x, uv0.y), c, plate};
            const Vertex cc{at(x1, y1), uv1, c, plate}, d{at(x0, y1), Vec2(uv0.x, uv1.y), c, plate};
            vertices_.insert(vertices_.end(), {a, b, cc, a, cc, d});
        };
        // The plate goes in before its glyphs because they blend in buffer order. Its texture
        // coordinates don't matter.
        quad(-pad, middle - 0.5f * font_.lineHeight(px) - pad * 0.3f, width + pad,
             middle + 0.5f * font_.lineHeight(px) + pad * 0.3f, Vec2(0), Vec2(0),
             Vec4(0, 0, 0, 0.45f * fade), 1.0f);
        for (const GlyphQuad& g : font_.Layout(t.text, px, face))
            quad(g.x0, g.y0, g.x1, g.y1, Vec2(g.u0, g.v0), Vec2(g.u1, g.v1), colour, 0.0f);
    }
    if (vertices_.empty()) return 0;
    font_.Upload();

    // Testing depth lets nearer scenery hide a label. Writing it stays off because the plate and
    // glyphs share a plane and would otherwise compete with each other.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    program_.Set("uViewProjection", projection * view);
    program_.Set("uAtlas", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_.texture());
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    glBindVertexArray(0);
    // Depth clears obey this mask too, so leaving it off would stop a later clear from working.
    glDepthMask(GL_TRUE);
    return drawn;
}

}  // namespace engine
