/*
 * Holds the edited text as UTF-8 and tracks the focused field in g_focused, so that taking the
 * focus ends the edit of the field that had it. Typing, Backspace and the setters all end in
 * Apply, which cuts to the limit, stores the text, updates the visible parts and then notifies.
 * Typed text is also cleaned first, while text given to the setters is just cut.
 */
#include "platform/ui/InputField.h"

#include <cstdint>

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace engine::ui {

namespace utf8 {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of a well-formed sequence starting at s[i], or 0 when it is malformed.
size_t SequenceLength(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) return 1;
    // The lead byte's high bits give the length and its low bits start the code point; each
    // following byte adds six bits. E2 82 AC starts at 0x2 and ends as 0x20AC.
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
    else return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(b)) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are malformed.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80, for example, decodes to 0, below the two-byte minimum of 0x80, and is refused.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}
}  // namespace

size_t Count(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string_view Prefix(std::string_view s, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(s[i]))) continue;
        // Tested at the start of the next character, so the last one kept retains its continuation
        // bytes. With a limit of 2, the bytes 61 C3 A9 62 are cut before 62.
        if (chars == maxChars) return s.substr(0, i);
        ++chars;
    }
    return s;
}

std::string Clean(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t len = SequenceLength(s, i);
        if (len == 0) {
            // Skips a single byte, so reading picks up again at the next good sequence: a stray E2
            // before "a" loses just the E2.
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        const bool control = len == 1 && (c < 0x20 || c == 0x7F);
        if (!control) out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace utf8

namespace {
Ref<InputField> g_focused;
}

InputField* InputField::Focused() {
    InputField* f = g_focused.get();
    return f && f->focused_ ? f : nullptr;
}

void InputField::Awake() { Sync(); }

size_t InputField::characterCount() const { return utf8::Count(text_); }

void InputField::Apply(std::string t, bool notify) {
    if (characterLimit > 0) t = std::string(utf8::Prefix(t, size_t(characterLimit)));
    // Compared after the cut: at limit 5, setting "abcdef" over "abcde" changes nothing and raises
    // nothing.
    if (t == text_) return;
    text_ = std::move(t);
    Sync();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view t) { Apply(std::string(t), true); }
void InputField::SetTextWithoutNotify(std::string_view t) { Apply(std::string(t), false); }

void InputField::Sync() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

bool InputField::ActivateInputField() {
    if (!CanTakeInput()) return false;
    if (focused_) return true;
    // The other field's onEndEdit listeners run here, before this field is marked as focused.
    if (InputField* other = Focused(); other && other != this) other->DeactivateInputField();
    focused_ = true;
    g_focused = this;
    return true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;  // first, so a listener that moves the focus cannot end this edit twice
    if (g_focused.get() == this) g_focused.reset();
    onEndEdit.Invoke(text_);
}

void InputField::TypeText(std::string_view typed) {
    if (!focused_ || !CanTakeInput()) return;
    std::string add = utf8::Clean(typed);
    if (add.empty()) return;
    if (characterLimit > 0) {
        const size_t have = characterCount();
        // The subtraction is unsigned, so a text already over the limit must give 0 explicitly: 8
        // characters under a limit of 5 would otherwise wrap to a huge room.
        const size_t room = have >= size_t(characterLimit) ? 0 : size_t(characterLimit) - have;
        add = std::string(utf8::Prefix(add, room));
        if (add.empty()) return;
    }
    Apply(text_ + add, true);
}

void InputField::Backspace() {
    if (!focused_ || !CanTakeInput() || text_.empty()) return;
    // Steps back from the last byte over continuation bytes to the character's lead byte. For a
    // text ending in C3 A9 the cut moves to C3 and both bytes go.
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    Apply(text_.substr(0, cut), true);
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (!focused_) return;
    // Hiding the field ends the edit like any loss of focus; while it is being destroyed its
    // listeners' owners may already be gone, so the edit is dropped silently then.
    if (life().pendingDestroy) {
        focused_ = false;
        if (g_focused.get() == this) g_focused.reset();
        return;
    }
    DeactivateInputField();
}

}  // namespace engine::ui
