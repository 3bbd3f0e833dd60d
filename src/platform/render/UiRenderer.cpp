/*
 * Turns the visible UI canvases into one list of coloured triangles and draws that list with
 * OpenGL. BuildFrame walks the canvases in order and, for each element, sets the batch's transform
 * and clip, then adds images, texts and finally the built-in look of controls; it makes no GL call
 * itself. DrawBuilt then uploads newly baked glyphs and the vertices and issues one draw per run
 * of equal primitive kind. The batch, the font atlas and a cache of text layouts are shared by
 * both halves, so a frame must be built before it is drawn, and Init must have succeeded for
 * anything to appear.
 */
#include "platform/render/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/UiSprites.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CircularScrollList.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiHitTest.h"

namespace engine {

using ui::Color;
using ui::Rect;

namespace {

// Positions arrive in pixels with the origin at the bottom left: on a 1920 wide screen x = 960
// becomes 0 and x = 1920 becomes 1 in clip space. The kind travels as a float, so 0.5 is added
// before truncation. This string carries its own version line, while the fragment source gets one
// in Init.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aKind;
uniform vec2 uScreen;
out vec2 vLocal;
out vec4 vColor;
out vec3 vParams;
flat out int vKind;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vLocal = aLocal;
    vColor = aColor;
    vParams = aKind.yzw;
    vKind = int(aKind.x + 0.5);
}
)";

// Kinds follow ui::UiPrim: 0 flat, 1 glyph (distance field), 2 rounded box, 3 ellipse/ring.
// One program per kind (KIND is defined in front): the software renderer runs every branch of
// a shader for every pixel, so one shader for all four would pay for the glyph lookup and the
// shapes' edges on every pixel of every box.
const char* kFragmentShader = R"(
in vec2 vLocal;
in vec4 vColor;
in vec3 vParams;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float a = 1.0;
#if KIND == 1
    float d = texture(uAtlas, vLocal).r + vParams.x;
    float w = clamp(fwidth(d) * 0.75, 0.004, 0.25);
    a = smoothstep(0.5 - w - vParams.y, 0.5 + w, d);
#elif KIND == 2
    vec2 half_ = vParams.xy;
    float r = vParams.z;
    vec2 q = abs(vLocal) - (half_ - vec2(r));
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    a = clamp(0.5 - dist, 0.0, 1.0);
#elif KIND == 3
    float len = length(vLocal);
    float fw = max(fwidth(len), 1e-4);
    a = clamp((1.0 - len) / fw + 0.5, 0.0, 1.0);
    if (vParams.x > 0.0) a *= clamp((len - vParams.x) / fw + 0.5, 0.0, 1.0);
#endif
    fragColor = vec4(vColor.rgb, vColor.a * a);
    if (fragColor.a <= 0.0) discard;
}
)";

// The primitive kind of a vertex (ui::UiPrim: 0..3).
int KindOf(const ui::UiVertex& v) { return std::clamp(int(std::lround(v.kind)), 0, 3); }

// Scales the colour channels only; alpha stays, so a darkened lip is as opaque as its face.
Color Shade(Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }
// Moves each channel the fraction k of its way to white, so a channel within 0..1 cannot
// overshoot: 0.5 with k = 0.18 gives 0.59.
Color Lighten(Color c, float k) {
    return Color{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}
// Multiplies the alpha rather than replacing it, so passing 1 leaves the colour unchanged.
Color WithAlpha(Color c, float a) { return Color{c.r, c.g, c.b, c.a * a}; }

// Margins come in the order left, bottom, right, top, with y up. Negative margins grow the
// rectangle: -2 on each side turns 100x40 into 104x44, which is how button rims are made. Margins
// larger than the rectangle give size 0, not a negative size.
Rect Inset(const Rect& r, float l, float b, float rgt, float t) {
    return Rect{r.x + l, r.y + b, std::max(0.0f, r.width - l - rgt),
                std::max(0.0f, r.height - b - t)};
}

// The control that shows `g` as its face: one naming it as target, or, when a control names
// no target, the first graphic on its object.
ui::Selectable* FaceOwner(const ui::Graphic& g, bool& implicit) {
    // Set on every call, since the caller uses it to decide whether to multiply in the control's
    // tint itself.
    implicit = false;
    const SceneObject& obj = g.gameObject();
    const ui::Graphic* first = nullptr;
    for (const auto& c : obj.components())
        if (auto* gg = dynamic_cast<const ui::Graphic*>(c.get())) {
            first = gg;
            break;
        }
    // Component order decides when several controls could claim the graphic. Disabled controls are
    // passed over, so their graphic is drawn as a plain image unless another control claims it.
    for (const auto& c : obj.components()) {
        auto* s = dynamic_cast<ui::Selectable*>(c.get());
        if (!s || !s->enabled()) continue;
        if (s->targetGraphic.get() == &g) return s;
        // Only the first graphic can be claimed this way; a second image on the same object stays
        // undecorated.
        if (!s->targetGraphic && first == &g) {
            implicit = true;
            return s;
        }
    }
    return nullptr;
}

// 2x2 part of an element's own rotation and scale as drawn on the canvas plane.
bool LocalLinear(const SceneObject& obj, float& a, float& b, float& c, float& d) {
    // The cast is only there to read the transform; nothing is changed through it.
    const Transform& t = const_cast<SceneObject&>(obj).transform();
    const Quat q = t.localRotation();
    const Vec3 s = t.localScale();
    // False tells the caller to skip this object. Most elements are neither turned nor scaled, so
    // this saves the matrix work for them.
    if (q == Quat(1, 0, 0, 0) && s.x == 1.0f && s.y == 1.0f) return false;
    const Vec3 x = q * Vec3(s.x, 0, 0), y = q * Vec3(0, s.y, 0);
    // (a, b) is where the x axis lands and (c, d) where the y axis lands. A quarter turn
    // counter-clockwise at scale 1 gives (0, 1) and (-1, 0).
    a = x.x, b = x.y, c = y.x, d = y.y;
    // A NaN or infinite value also returns false, so a broken transform counts as none instead of
    // spoiling every vertex below it.
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Canvas units of `obj` to pixels: the canvas scale after every rotation/scale from the layer
// down to the element, each about its own pivot.
ui::Affine2 ElementTransform(SceneObject& obj, const ui::Canvas& layer, float scale) {
    // Each parent's matrix goes on the left of what is collected so far, so the element's own turn
    // applies first and the outermost one last. Swapping the factors would turn children about the
    // wrong pivots. The layer's own transform is left out; its scale comes in as a parameter.
    ui::Affine2 m;
    const SceneObject* layerObj = &layer.gameObject();
    for (SceneObject* o = &obj; o && o != layerObj; o = o->parent()) {
        float a, b, c, d;
        if (!LocalLinear(*o, a, b, c, d)) continue;
        const auto* rt = o->GetComponent<ui::RectTransform>();
        if (!rt) continue;
        m = ui::Affine2::About(rt->pivotPoint(), a, b, c, d) * m;
    }
    return ui::Affine2::Scale(scale) * m;
}

// The clip rectangle (pixels) of the nearest scroll view above obj, if any.
bool ClipFor(const SceneObject& obj, const ui::Canvas& layer, float scale, Rect& out) {
    // The search starts at the parent, so a scroll view does not clip its own background, and it
    // includes the layer object itself. The first scroll view with a RectTransform wins.
    const SceneObject* layerObj = &layer.gameObject();
    for (const SceneObject* o = obj.parent(); o && o != layerObj->parent(); o = o->parent()) {
        if (o->GetComponent<ui::ScrollRect>())
            if (const auto* rt = o->GetComponent<ui::RectTransform>()) {
                // Clipping works in pixels while canvasRect is in canvas units: at scale 2, a
                // rectangle at (10, 20) of 100x50 becomes (20, 40) of 200x100.
                const Rect r = rt->canvasRect();
                out = Rect{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
                return true;
            }
        if (o == layerObj) break;
    }
    return false;
}

// Items of a circular list fade with their distance from the centre box.
float ListFade(const SceneObject& obj, const ui::Canvas& layer) {
    // Climbs from the object until `item` is a direct child of a list's holder, so a label nested
    // inside an item fades together with the whole item.
    const SceneObject* layerObj = &layer.gameObject();
    for (const SceneObject* item = &obj; item && item != layerObj; item = item->parent()) {
        const SceneObject* holder = item->parent();
        if (!holder) break;
        const ui::CircularScrollList* list = holder->GetComponent<ui::CircularScrollList>();
        // With `content` set, the items are the children of that object. The list is then
        // recognised one level further up, when the holder's parent has a list whose content is
        // this holder.
        if (list && list->content) list = nullptr;  // it holds its items elsewhere
        if (!list && holder->parent())
            if (const auto* l = holder->parent()->GetComponent<ui::CircularScrollList>();
                l && l->content && &l->content->gameObject() == holder)
                list = l;
        if (!list) continue;
        // The item's number counts only earlier siblings that have a RectTransform, so helper
        // objects without one do not shift the numbering passed to ItemOffset.
        int id = 0;
        for (size_t i = 0; i < holder->childCount(); ++i) {
            const SceneObject* ch = holder->child(i);
            if (ch == item) break;
            if (ch->GetComponent<ui::RectTransform>()) ++id;
        }
        const float off = std::fabs(list->ItemOffset(id));
        // Full strength up to half an item from the centre, then 0.4 less per item: an offset of
        // 1.5 gives 0.6, and from 2.125 on the floor of 0.35 holds.
        return std::clamp(1.0f - (off - 0.5f) * 0.4f, 0.35f, 1.0f);
    }
    return 1.0f;
}

// Recognises an open list by its object name alone, so renaming that object changes how its
// options are drawn. Only direct children match.
bool UnderDropdownList(const SceneObject& obj) {
    const SceneObject* p = obj.parent();
    return p && p->name() == "Dropdown List";
}

}  // namespace

// One text's last layout together with every input it was made from. `frame` is the last frame
// that used it; 0 marks an entry that has never been laid out.
struct UiRenderer::CachedText {
    std::string text;
    Rect rect;
    ui::TextStyle style;
    uint64_t frame = 0;
    ui::TextLayout layout;
};

// Constructor and destructor are defined here because the layout cache holds CachedText through
// unique_ptr, which needs the complete type to delete it.
UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() = default;

// Needs a current GL context. A missing font is not fatal: shapes still draw and texts are
// skipped. A shader that fails to build is fatal, and the programs already built are destroyed
// before returning false.
bool UiRenderer::Init() {
    if (!fontOk_) fontOk_ = font_.LoadDefault();
    for (int kind = 0; kind < kKinds; ++kind) {
        // The version line must come first in the source, so it is put in front here together with
        // the KIND that selects one branch of the shared fragment text.
        const std::string fragment =
            "#version 330 core\n#define KIND " + std::to_string(kind) + "\n" + kFragmentShader;
        if (!programs_[size_t(kind)].Build("ui", kVertexShader, fragment.c_str())) {
            for (GlProgram& p : programs_) p.Destroy();
            return false;
        }
    }

    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    vao_ = vao;
    vbo_ = vbo;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The attribute pointers read straight from ui::UiVertex, so x, lx, r and kind must each be
    // followed directly by the other floats of their group (2, 2, 4 and 4 in all). Reordering
    // those fields breaks the shader inputs without a compile error.
    const GLsizei stride = sizeof(ui::UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, lx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, kind)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // No storage has been allocated yet, so the first DrawBuilt takes the growing branch.
    vboBytes_ = 0;
    if (fontOk_) font_.Upload();
    return true;
}

// Needs the context still current. Names are reset to 0 so that a second call deletes nothing
// twice. The loaded font stays in memory, and a later Init only has to upload it again.
void UiRenderer::Shutdown() {
    if (vbo_) {
        GLuint b = vbo_;
        glDeleteBuffers(1, &b);
    }
    if (vao_) {
        GLuint a = vao_;
        glDeleteVertexArrays(1, &a);
    }
    for (GlProgram& p : programs_) p.Destroy();
    font_.DestroyTexture();
    vao_ = vbo_ = 0;
    vboBytes_ = 0;
}

// On for 530 ms, then off for 530 ms: at 600 ms the quotient is 1 and the caret is hidden, at 1200
// ms it is 2 and the caret shows. With caretBlinks off it is steadily on.
bool UiRenderer::CaretOn() const {
    if (!caretBlinks) return true;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start_)
                        .count();
    return (ms / 530) % 2 == 0;
}

// Returns the cached layout of a text, redoing it only when an input changed. The reference points
// into a heap entry, so adding other texts does not move it; it holds until this text is laid out
// anew or its entry is dropped in BuildFrame.
const ui::TextLayout& UiRenderer::Layout(const ui::Text& t, const Rect& r, bool keepEnd) {
    ui::TextStyle style = ui::TextStyle::Of(t);
    // Used for the text of input fields: one unwrapped line that keeps its end in view, where
    // typing happens.
    if (keepEnd) {
        style.keepEnd = true;
        style.wrap = false;
    }
    auto& slot = texts_[&t];
    if (!slot) slot = std::make_unique<CachedText>();
    CachedText& c = *slot;
    // The cache is keyed by address, and a new text may reuse the address of a destroyed one, so
    // the content is compared as well. A new field of TextStyle that affects layout must be added
    // here, or changing it will keep showing the old layout.
    const bool same = c.frame != 0 && c.text == t.text && c.rect == r &&
                      c.style.size == style.size && c.style.alignment == style.alignment &&
                      c.style.wrap == style.wrap && c.style.bestFit == style.bestFit &&
                      c.style.fitMin == style.fitMin && c.style.fitMax == style.fitMax &&
                      c.style.lineSpacing == style.lineSpacing &&
                      c.style.fontStyle == style.fontStyle && c.style.keepEnd == style.keepEnd;
    if (!same) {
        c.text = t.text;
        c.rect = r;
        c.style = style;
        c.layout = ui::LayoutText(font_, t.text, r, style);
    }
    // Stamped on hits as well as misses; otherwise a text that never changes would be dropped
    // although it is drawn every frame.
    c.frame = frame_;
    return c.layout;
}

// Draws one image as a sprite, a plain box or a button face, in that order of preference.
// `alphaMul` carries the fade of circular lists.
void UiRenderer::DrawImage(const ui::Image& img, SceneObject& obj, const Rect& r, float alphaMul) {
    bool implicit = false;
    ui::Selectable* owner = FaceOwner(img, implicit);
    Color c = img.DrawColor();
    // A control that found its face implicitly does not name it, so its tint is applied here.
    if (implicit && owner) {
        const Color tint = owner->CurrentTint();
        c = Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }
    c.a *= alphaMul;
    if (c.a <= 0.0f) return;
    const ui::FillPolygon fill =
        img.type == ui::ImageType::Filled
            ? ui::FillShape(img.fillMethod, img.fillOrigin, img.fillClockwise, img.fillAmount())
            : ui::FullSquare();
    // A filled image at zero amount has no area left to draw.
    if (fill.empty()) return;

    if (!img.sprite.empty()) {
        ui::Image::SpriteLookup& lookup = img.spriteLookup;
        // The sprite name is resolved once and the result kept on the image; a negative shape
        // means not resolved yet, and a changed name forces a new lookup.
        if (lookup.shape < 0 || lookup.name != img.sprite) {
            lookup.name = img.sprite;
            lookup.shape = int(ui::ResolveSprite(img.sprite));
        }
        ui::DrawSprite(batch_, ui::SpriteShape(lookup.shape), img.sprite, r, c, fill,
                       fontOk_ ? &font_ : nullptr);
        return;
    }
    // Options in an open drop-down list may be buttons too, but they are drawn as flat rows, not
    // raised faces.
    const bool isButtonFace = owner && dynamic_cast<ui::Button*>(owner) && !UnderDropdownList(obj);
    if (!isButtonFace) {
        if (img.type == ui::ImageType::Sliced)
            batch_.RoundBox(r, std::min(10.0f, 0.25f * std::min(r.width, r.height)), c, fill);
        else batch_.Solid(r, c, fill);
        // The hovered option gets a translucent blue film over its row, as it has no rim to light
        // up.
        if (owner && owner->visualState() == ui::SelectionState::Highlighted &&
            UnderDropdownList(obj))
            batch_.Solid(r, Color{0.3f, 0.55f, 1.0f, 0.25f * c.a});
        return;
    }

    // A push button: a raised face with a darker lip; hovered it gets a white rim and lights
    // up; pressed it sinks onto its lip, lit, in a blue rim; disabled it goes flat and grey.
    const float radius = std::min(8.0f, 0.22f * std::min(r.width, r.height));
    // A 40 unit tall button has a 3.2 unit lip; from 50 units on it stays at 4.
    const float lip = std::min(4.0f, r.height * 0.08f);
    switch (owner->visualState()) {
        // The darker box is drawn first at full size, and the face covers all of it but the strip
        // at the bottom. The order matters, since nothing here uses depth.
        case ui::SelectionState::Normal:
            batch_.RoundBox(r, radius, Shade(c, 0.55f), fill);
            batch_.RoundBox(Inset(r, 0, lip, 0, 0), radius, c, fill);
            break;
        case ui::SelectionState::Highlighted: {
            const Color rim = Color{1.0f, 1.0f, 1.0f, 0.85f * c.a};
            batch_.RoundBox(Inset(r, -2, -2, -2, -2), radius + 2, rim, fill);
            batch_.RoundBox(r, radius, Shade(c, 0.55f), fill);
            batch_.RoundBox(Inset(r, 0, lip, 0, 0), radius, Lighten(c, 0.18f), fill);
            break;
        }
        case ui::SelectionState::Pressed: {
            // Pushed in: the face sits where the lip was, lit, inside an accent rim.
            const Color rim = Color{0.35f, 0.7f, 1.0f, c.a};
            batch_.RoundBox(Inset(r, -2, -2, -2, -2), radius + 2, rim, fill);
            // The inset is at the top this time, so the face moves down over the lip's place and
            // no dark strip remains.
            batch_.RoundBox(Inset(r, 0, 0, 0, lip), radius, Lighten(c, 0.3f), fill);
            break;
        }
        case ui::SelectionState::Disabled: {
            // The weights add up to 1, so a grey or white face keeps its brightness and only
            // coloured ones lose their hue.
            const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            batch_.RoundBox(r, radius, Color{grey, grey, grey, c.a * 0.6f}, fill);
            break;
        }
    }
}

// Draws a text with its optional halo and caret. The box is narrowed step by step before layout,
// so each margin below counts towards wrapping and best fit.
void UiRenderer::DrawText(const ui::Text& t, SceneObject& obj, const Rect& r, float alphaMul) {
    if (!fontOk_) return;
    ui::InputField* focused = ui::InputField::Focused();
    ui::InputField* field = nullptr;
    // Looks for the input field that shows this very text; a placeholder under the same field does
    // not match and gets no caret. The field test comes before the canvas test, so a field on the
    // canvas object itself is still found.
    for (SceneObject* o = obj.parent(); o && !field; o = o->parent()) {
        if (auto* f = o->GetComponent<ui::InputField>(); f && f->textComponent.get() == &t)
            field = f;
        if (o->GetComponent<ui::Canvas>()) break;
    }
    Color c = t.DrawColor();
    // A control's caption dims with it.
    if (const SceneObject* p = obj.parent())
        for (const auto& comp : p->components())
            if (auto* s = dynamic_cast<const ui::Selectable*>(comp.get()); s && s->enabled()) {
                // Only the first enabled control on the parent counts, whether or not it dims the
                // text.
                if (!s->IsInteractable()) c.a *= 0.5f;
                break;
            }
    c.a *= alphaMul;
    const bool caret = field && field == focused && CaretOn();
    // An empty text is still laid out while its field is focused, because the caret takes its
    // position from the layout.
    if (t.text.empty() && !caret) return;
    // A best-fit caption filling its button keeps a margin, so it never touches the edges.
    Rect box = r;
    if (t.bestFit && obj.parent() && obj.parent()->GetComponent<ui::Button>()) {
        // A 100x30 button leaves 8 units at each side and 3.6 above and below.
        const float mx = std::min(10.0f, r.width * 0.08f), my = std::min(8.0f, r.height * 0.12f);
        box = Inset(r, mx, my, mx, my);
    }
    // The options of an open drop-down list keep off its edges.
    if (const SceneObject* item = obj.parent(); item && UnderDropdownList(*item))
        box = Inset(box, 10, 0, 10, 0);
    // Light text gets a soft dark halo, so it reads over a bright sky or a chequered gantry as
    // well as over a panel. The text is laid out that much inside its box, so the halo stays
    // in it too.
    const float luminance = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    // Weighs the channels by perceived brightness: white gives 1 and gets a halo, pure red gives
    // 0.3 and does not.
    const bool halo = luminance > 0.55f;
    // About a sixteenth of the size: a thin edge on small print, up to 2.5 units on titles.
    const float haloUnits = std::clamp(float(t.fontSize) * 0.06f, 0.8f, 2.5f);
    if (halo) box = Inset(box, haloUnits, 0, haloUnits, 0);
    const ui::TextLayout& layout = Layout(t, box, field != nullptr);
    const bool bold =
        t.fontStyle == ui::FontStyle::Bold || t.fontStyle == ui::FontStyle::BoldAndItalic;
    // Without a bold face the glyphs are the regular ones, so they are thickened through the
    // distance field instead.
    const float boldShift = bold && !font_.hasBold() ? 0.06f : 0.0f;
    // The size check guards the division below. For a font size of 20 laid out at 20, the halo is
    // 1.2 units, or 2.4 base pixels, which at 1/12 per base pixel shifts the field by 0.2.
    if (halo && layout.size > 0.0f) {
        // Distance-field units for the halo's width at this size.
        const float shift = std::min(
            0.4f, haloUnits * FontAtlas::kBasePixels / layout.size * FontAtlas::kSpreadPerPixel);
        // Drawn before the text itself so that it lies underneath. Its alpha follows the text's,
        // so faded captions have faded halos.
        batch_.Text(layout, Color{0, 0, 0, 0.65f * c.a}, boldShift + shift, shift * 0.8f);
    }
    batch_.Text(layout, c, boldShift);
    // The bar starts a little below the baseline and is at least 1.5 units wide, so it stays
    // visible in small print; at size 20 it is 1.6 wide.
    if (caret) {
        const float w = std::max(1.5f, layout.size * 0.08f);
        const Vec2 p = layout.caret;
        batch_.Solid(Rect{p.x + 1.0f, p.y - layout.caretDescent * 0.6f, w,
                          (layout.caretAscent + layout.caretDescent * 0.6f) * 0.95f},
                     WithAlpha(c, 1.0f));
    }
}

// Adds the parts a control needs when the scene supplies none: drop-down mark, focus ring, slider
// and check box. It runs after the object's images and texts, so these parts lie on top of them.
void UiRenderer::DrawControlLook(SceneObject& obj, const Rect& r, float alphaMul) {
    for (const auto& comp : obj.components()) {
        if (!comp->enabled()) continue;
        if (auto* dd = dynamic_cast<ui::Dropdown*>(comp.get())) {
            // The drop-down mark at the right end, flipped while the list is open.
            const float s = std::min(r.height * 0.3f, 14.0f);
            const float cx = r.x + r.width - s * 1.4f, cy = r.y + r.height * 0.5f;
            // Dark on a light face, light on a dark one.
            Color face{1, 1, 1, 1};
            if (const auto* img = obj.GetComponent<ui::Image>()) face = img->color;
            const bool lightFace = 0.3f * face.r + 0.59f * face.g + 0.11f * face.b > 0.5f;
            const Color ink =
                lightFace ? Color{0.25f, 0.25f, 0.3f, 1} : Color{0.92f, 0.92f, 0.95f, 1};
            const Color mark = WithAlpha(ink, alphaMul * (dd->IsInteractable() ? 1.0f : 0.5f));
            if (dd->isExpanded())
                batch_.Triangle({cx - s * 0.6f, cy - s * 0.3f}, {cx + s * 0.6f, cy - s * 0.3f},
                                {cx, cy + s * 0.4f}, mark);
            else
                batch_.Triangle({cx - s * 0.6f, cy + s * 0.3f}, {cx, cy - s * 0.4f},
                                {cx + s * 0.6f, cy + s * 0.3f}, mark);
        } else if (auto* field = dynamic_cast<ui::InputField*>(comp.get())) {
            if (field->isFocused()) {
                const Color ring{0.3f, 0.6f, 1.0f, 0.9f * alphaMul};
                const float w = 2.0f;
                // Four strips just outside the field. The top and bottom ones include the corners
                // and the side ones stop short of them, so the translucent strips never overlap
                // and darken.
                batch_.Solid(Rect{r.x - w, r.y - w, r.width + 2 * w, w}, ring);
                batch_.Solid(Rect{r.x - w, r.y + r.height, r.width + 2 * w, w}, ring);
                batch_.Solid(Rect{r.x - w, r.y, w, r.height}, ring);
                batch_.Solid(Rect{r.x + r.width, r.y, w, r.height}, ring);
            }
        } else if (auto* slider = dynamic_cast<ui::Slider*>(comp.get())) {
            if (slider->fillImage || slider->fillRect) continue;  // the scene draws its own
            const float t = slider->normalizedValue();
            const bool horizontal = slider->direction == ui::SliderDirection::LeftToRight ||
                                    slider->direction == ui::SliderDirection::RightToLeft;
            const bool reversed = slider->direction == ui::SliderDirection::RightToLeft ||
                                  slider->direction == ui::SliderDirection::TopToBottom;
            // The knob's place along the track, counted from the left or bottom. Reversed at t =
            // 0.25 on a 200 unit track, the fill is 50 wide starting at 150, and k = 0.75 puts the
            // knob at 150 too, on the fill's open end.
            const float k = reversed ? 1.0f - t : t;
            const float dim = alphaMul * (slider->IsInteractable() ? 1.0f : 0.5f);
            const float thick = (horizontal ? r.height : r.width) * 0.3f;
            Rect track = horizontal ? Rect{r.x, r.y + (r.height - thick) * 0.5f, r.width, thick}
                                    : Rect{r.x + (r.width - thick) * 0.5f, r.y, thick, r.height};
            batch_.RoundBox(track, thick * 0.5f, Color{0.1f, 0.1f, 0.12f, 0.7f * dim});
            Rect filled = track;
            if (horizontal) {
                filled.width = track.width * t;
                if (reversed) filled.x = track.x + track.width * (1 - t);
            } else {
                filled.height = track.height * t;
                if (reversed) filled.y = track.y + track.height * (1 - t);
            }
            batch_.RoundBox(filled, thick * 0.5f, Color{0.25f, 0.6f, 1.0f, dim});
            const float knob = std::min(r.width, r.height);
            const Vec2 at = horizontal ? Vec2{track.x + track.width * k, r.y + r.height * 0.5f}
                                       : Vec2{r.x + r.width * 0.5f, track.y + track.height * k};
            const Color knobColor =
                slider->isPressed() ? Color{0.8f, 0.85f, 0.95f, dim} : Color{1, 1, 1, dim};
            // A darker full-size disc below a disc of 80 percent gives the knob its edge.
            batch_.Ellipse(Rect{at.x - knob * 0.5f, at.y - knob * 0.5f, knob, knob},
                           Shade(knobColor, 0.6f));
            batch_.Ellipse(Rect{at.x - knob * 0.4f, at.y - knob * 0.4f, knob * 0.8f, knob * 0.8f},
                           knobColor);
        } else if (auto* toggle = dynamic_cast<ui::Toggle*>(comp.get())) {
            if (toggle->graphic) continue;  // the scene's own check mark shows the state
            const float s = std::min(r.height, r.width);
            // The box is a square at the left end, centred vertically, which leaves the rest of a
            // wide toggle free for its label.
            const Rect box{r.x, r.y + (r.height - s) * 0.5f, s, s};
            const float dim = alphaMul * (toggle->IsInteractable() ? 1.0f : 0.5f);
            batch_.RoundBox(box, s * 0.15f, Color{1, 1, 1, 0.9f * dim});
            batch_.RoundBox(Inset(box, 2, 2, 2, 2), s * 0.12f, Color{0.15f, 0.15f, 0.2f, dim});
            if (toggle->isOn())
                ui::DrawSprite(batch_, ui::SpriteShape::Checkmark, "checkmark",
                               Inset(box, s * 0.15f, s * 0.15f, s * 0.15f, s * 0.15f),
                               Color{0.3f, 1.0f, 0.4f, dim}, ui::FullSquare(), nullptr);
        }
    }
}

// Draws everything on one object; children get their own call from the layer walk.
void UiRenderer::DrawElement(SceneObject& obj, ui::Canvas& layer, float scale) {
    const auto* rt = obj.GetComponent<ui::RectTransform>();
    if (!rt) return;
    const Rect r = rt->canvasRect();
    // A rectangle that layout could not resolve to finite numbers is skipped, so it puts no NaN
    // vertices into the batch.
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
        !std::isfinite(r.height))
        return;
    // Transform and clip are state of the batch and apply to what is added afterwards, so both are
    // set for every element; the null clip clears the one left by the previous element.
    batch_.SetTransform(ElementTransform(obj, layer, scale));
    Rect clip;
    batch_.SetClip(ClipFor(obj, layer, scale, clip) ? &clip : nullptr);
    const float fade = ListFade(obj, layer);
    for (const auto& comp : obj.components()) {
        // Components marked for destruction may still be in the list, and must not show for
        // another frame.
        if (comp->life().pendingDestroy) continue;
        if (auto* img = dynamic_cast<const ui::Image*>(comp.get())) {
            if (img->IsVisible()) DrawImage(*img, obj, r, fade);
        } else if (auto* text = dynamic_cast<const ui::Text*>(comp.get())) {
            if (text->IsVisible()) DrawText(*text, obj, r, fade);
        }
    }
    // The look uses fixed colours of its own rather than a graphic's DrawColor, so the alpha of
    // the canvas groups is multiplied in here.
    DrawControlLook(obj, r, fade * ui::CanvasGroup::AlphaFor(obj));
}

void UiRenderer::DrawLayer(ui::Canvas& layer) {
    const float scale = layer.scaleFactor();
    ui::ForEachInDrawOrder(layer, [&](SceneObject& o) { DrawElement(o, layer, scale); });
}

// Builds the triangles for a screen of this size in pixels. The returned batch is the renderer's
// own and is overwritten by the next call; a size of zero or less gives an empty one.
const ui::UiBatch& UiRenderer::BuildFrame(int width, int height) {
    // Raised before anything is drawn, so a used cache entry never carries frame 0. The clean-up
    // at the end keeps an entry for 120 unused frames: one last drawn in frame 10 goes in frame
    // 131.
    ++frame_;
    batch_.Clear();
    if (width <= 0 || height <= 0) return batch_;
    // Must come before the layers are drawn, since they read their scale factor while drawing.
    ui::Canvas::SetScreenSize({float(width), float(height)});
    for (ui::Canvas* layer : ui::UiCanvasesInOrder()) DrawLayer(*layer);
    // Texts not drawn for a while are forgotten (their objects may be gone).
    std::erase_if(texts_, [this](const auto& kv) { return kv.second->frame + 120 < frame_; });
    return batch_;
}

void UiRenderer::Draw(int width, int height) {
    BuildFrame(width, height);
    DrawBuilt(width, height);
}

// Draws the batch left by the last BuildFrame, so the size should be the same one. Needs a current
// context.
void UiRenderer::DrawBuilt(int width, int height) {
    drawCalls_ = 0;
    if (!ready() || batch_.vertices().empty()) return;
    // Layout may have baked new glyphs during the build; they must reach the texture before the
    // draws sample it. The first upload also creates the texture name bound below.
    if (fontOk_) font_.Upload();

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage adds up properly: drawing 0.5 over
    // an empty target leaves 0.5, where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to a program, so each one needs its own copy of the screen size and the
    // texture unit.
    for (GlProgram& p : programs_) {
        p.Use();
        p.Set("uScreen", Vec2(float(width), float(height)));
        p.Set("uAtlas", 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_.texture());
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto& v = batch_.vertices();
    const size_t bytes = v.size() * sizeof(ui::UiVertex);
    // At least doubles the storage, so a UI growing a little each frame does not raise the size
    // every time. The capacity never shrinks until Shutdown.
    if (bytes > vboBytes_) {
        vboBytes_ = std::max(bytes, vboBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draw.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), v.data());
    int bound = kKinds - 1;  // the last program set up above is in use
    for (const ui::UiDrawCmd& cmd : batch_.commands()) {
        if (cmd.count == 0) continue;
        // Scissor state outlives a draw, so commands without a clip must switch it off explicitly.
        if (cmd.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(cmd.clipX, cmd.clipY, cmd.clipW, cmd.clipH);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // A draw per run of one kind of primitive, in order (they blend over each other).
        const uint32_t end = cmd.first + cmd.count;
        // Steps by whole triangles, taking the kind from the first vertex of each. Six flat
        // vertices, twelve glyph vertices and six flat ones make three draws; merging the two flat
        // runs would put the last box under the text.
        for (uint32_t at = cmd.first; at < end;) {
            const int kind = KindOf(v[at]);
            uint32_t to = at + 3;
            while (to < end && KindOf(v[to]) == kind) to += 3;
            if (kind != bound) programs_[size_t(kind)].Use();
            bound = kind;
            // The limit keeps the draw inside this command even if its count is not a multiple of
            // three.
            glDrawArrays(GL_TRIANGLES, GLint(at), GLsizei(std::min(to, end) - at));
            ++drawCalls_;
            at = to;
        }
    }
    // Scissor, vertex array and program are reset, but blending stays on and depth test and
    // culling stay off, so a pass that follows must set those for itself.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace engine
