#pragma once
// A one-line text entry (the player's name). Clicking it takes the keyboard focus; typed text
// is appended, Backspace removes the last character, and editing ends with Enter or when the
// focus goes (another field, a click elsewhere, the field being hidden). onEndEdit then carries
// the final text, once per edit.
//
// Text is UTF-8; the character limit counts characters, not bytes, and Backspace never splits
// one. Control characters and malformed bytes in typed text are dropped.
#include <string>
#include <string_view>

#include "platform/runtime/Ref.h"
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class Graphic;
class Text;

class InputField : public Selectable {
public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Ref<Text> textComponent;   // shows the text (kept in step)
    Ref<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;    // 0: no limit

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit); raises onValueChanged when it changes.
    void SetText(std::string_view t);
    void SetTextWithoutNotify(std::string_view t);
    size_t characterCount() const;

    bool isFocused() const { return focused_; }
    // Takes the keyboard focus; a field that had it ends its edit first.
    bool ActivateInputField();
    // Ends editing: raises onEndEdit with the text when the field was being edited.
    void DeactivateInputField();
    // The field being edited, if any (the keyboard layer sends typing there).
    static InputField* Focused();

    // Keyboard entry points; they do nothing unless the field is focused and can take input.
    void TypeText(std::string_view utf8);
    void Backspace();
    void Enter() { DeactivateInputField(); }

    void OnPointerClick(const PointerEvent& e) override;
    void Awake() override;
    void OnDisable() override;

private:
    void Apply(std::string t, bool notify);
    void Sync();
    std::string text_;
    bool focused_ = false;
};

// UTF-8 helpers, exposed for the renderer and tests.
namespace utf8 {
size_t Count(std::string_view s);
// The first maxChars characters of s.
std::string_view Prefix(std::string_view s, size_t maxChars);
// s with malformed sequences and control characters removed.
std::string Clean(std::string_view s);
}  // namespace utf8

}  // namespace engine::ui
