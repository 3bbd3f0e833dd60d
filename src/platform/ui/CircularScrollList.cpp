/*
 * Keeps a fractional position, counted in items, that says what is at the centre, and places each
 * item by its distance from it. Selecting an item or ending a drag starts a glide, which Update
 * advances by frame time; a drag moves the position directly and stops any glide. Ids are counted
 * afresh from the holder's children, so they shift when children are added, removed or reordered.
 */
#include "platform/ui/CircularScrollList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

const char* ToString(ListDirection d) {
    return d == ListDirection::Horizontal ? "Horizontal" : "Vertical";
}

namespace {
// Counting, lookup and layout must all use this same test, or ids would point at different items.
bool IsItem(const SceneObject& o) { return !o.pendingDestroy() && o.GetComponent<RectTransform>(); }

float Ease(float t) {
    // Ease out: quick start, gentle settle into the centre.
    const float u = 1.0f - std::clamp(t, 0.0f, 1.0f);
    return 1.0f - u * u * u;
}
}  // namespace

SceneObject& CircularScrollList::ItemHolder() const {
    if (const RectTransform* c = content.get()) return c->gameObject();
    return gameObject();
}

int CircularScrollList::contentCount() const {
    int n = 0;
    for (const auto& ch : ItemHolder().children())
        if (IsItem(*ch)) ++n;
    return n;
}

SceneObject* CircularScrollList::GetContent(int id) const {
    if (id < 0) return nullptr;
    int n = 0;
    for (const auto& ch : ItemHolder().children()) {
        if (!IsItem(*ch)) continue;
        if (n++ == id) return ch.get();
    }
    return nullptr;
}

float CircularScrollList::Wrap(float p) const {
    const int n = contentCount();
    if (n <= 0) return 0.0f;
    // fmod keeps the sign of p, so with 5 items -1 stays -1 and the next line turns it into 4.
    const float r = std::fmod(p, float(n));
    return r < 0 ? r + float(n) : r;
}

float CircularScrollList::Clamp(float p) const {
    const int n = contentCount();
    if (n <= 0) return 0.0f;
    // Circular positions pass unwrapped so that a glide from 4.6 can go on to 5 instead of running
    // back to 0; Update wraps the value on arrival.
    return circular ? p : std::clamp(p, 0.0f, float(n - 1));
}

int CircularScrollList::GetCenteredContentID() const {
    const int n = contentCount();
    if (n <= 0) return -1;
    const int nearest = int(std::lround(position_));
    if (!circular) return std::clamp(nearest, 0, n - 1);
    // A circular glide may be outside 0..n-1 at this moment, even below zero, hence the second
    // modulo.
    return ((nearest % n) + n) % n;
}

SceneObject* CircularScrollList::GetCenteredContent() const {
    return GetContent(GetCenteredContentID());
}

float CircularScrollList::ItemOffset(int id) const {
    const int n = contentCount();
    float d = float(id) - position_;
    if (circular && n > 0) {
        // Into [-n/2, n/2): each item takes the nearer way round.
        d = std::fmod(d + float(n) * 0.5f, float(n));
        if (d < 0) d += float(n);
        d -= float(n) * 0.5f;
    }
    return d;
}

void CircularScrollList::Layout() {
    int id = 0;
    for (const auto& ch : ItemHolder().children()) {
        if (!IsItem(*ch)) continue;
        auto* rt = ch->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        const float along = ItemOffset(id) * spacing;
        // Higher ids lie towards negative y in a vertical list; OnDrag's signs must match this for
        // items to follow the finger.
        rt->anchoredPosition =
            direction == ListDirection::Horizontal ? Vec2(along, 0) : Vec2(0, -along);
        ++id;
    }
}

bool CircularScrollList::SelectContentID(int id) {
    const int n = contentCount();
    if (id < 0 || id >= n) {
        Log::Warning("UI: list \"" + gameObject().Path() + "\" has no content " +
                     std::to_string(id) + " (it holds " + std::to_string(n) + ")");
        return false;
    }
    if (dragging_) {
        Log::Warning("UI: list \"" + gameObject().Path() + "\" is being dragged; selection of " +
                     std::to_string(id) + " refused");
        return false;
    }
    float target = float(id);
    // The target may lie outside the id range: from position 4 of 5 items, id 0 becomes target 5.
    if (circular) target = position_ + ItemOffset(id);  // the shorter way round
    GlideTo(target);
    return true;
}

bool CircularScrollList::JumpToContentID(int id) {
    const int n = contentCount();
    // Unlike SelectContentID, this refuses without logging, and a successful jump drops a running
    // glide without raising onMovementEnd.
    if (id < 0 || id >= n || dragging_) return false;
    moving_ = false;
    position_ = float(id);
    Layout();
    return true;
}

void CircularScrollList::GlideTo(float target) {
    from_ = position_;
    to_ = target;
    elapsed_ = 0.0f;
    moving_ = true;
}

void CircularScrollList::Start() { Layout(); }

void CircularScrollList::Update() {
    if (!moving_ || dragging_) return;
    elapsed_ += Time::deltaTime();
    // A glide to the current position still passes through here, so onMovementEnd is raised for it
    // on the next update.
    const bool done = moveDuration <= 0.0f || elapsed_ >= moveDuration || from_ == to_;
    if (done) {
        moving_ = false;
        // Rest exactly on the item, whatever rounding the glide picked up.
        const int n = contentCount();
        const int id = int(std::lround(to_));
        // The item count may have changed during the glide, so the target is wrapped or clamped
        // against the current one.
        position_ = n <= 0     ? 0.0f
                    : circular ? float(((id % n) + n) % n)
                               : float(std::clamp(id, 0, n - 1));
        Layout();
        // Raised last, with the state settled, so a glide started by a handler is not overwritten.
        onMovementEnd.Invoke();
        return;
    }
    position_ = from_ + (to_ - from_) * Ease(elapsed_ / moveDuration);
    Layout();
}

void CircularScrollList::OnBeginDrag(const PointerEvent&) {
    if (!CanTakeInput() || contentCount() == 0) return;
    dragging_ = true;
    moving_ = false;  // the finger takes over a glide; its movement end never comes
    isDragEnded = false;
}

void CircularScrollList::OnDrag(const PointerEvent& e) {
    if (!dragging_ || spacing <= 0.0f) return;
    const Vec2 d = ToCanvas(e.delta);
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    // The items follow the finger: dragging left brings higher numbers to the centre.
    const float items = direction == ListDirection::Horizontal ? -d.x / spacing : d.y / spacing;
    // Wrapping on each move keeps the position bounded however long the drag goes round.
    position_ = circular ? Wrap(position_ + items) : Clamp(position_ + items);
    Layout();
}

void CircularScrollList::OnEndDrag(const PointerEvent&) {
    if (dragging_) EndDrag();
}

void CircularScrollList::EndDrag() {
    dragging_ = false;
    isDragEnded = true;
    GlideTo(Clamp(std::round(position_)));
}

void CircularScrollList::OnDisable() {
    Selectable::OnDisable();
    // The finger cannot let go of a hidden list; count it as released so it still settles.
    if (dragging_) EndDrag();
}

}  // namespace engine::ui
