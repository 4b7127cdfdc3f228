/*
 * Keeps a UTF-8 text within its character limit and reports changes to listeners. Every edit,
 * whether set, typed or caused by a new limit, goes through set, which clips first and then
 * compares.
 */
#include "engine/InputField.hpp"

#include <algorithm>

namespace tessera {
namespace {
// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::size_t InputField::CountCharacters(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += isContinuation(c) ? 0 : 1;
  return n;
}

std::string InputField::clipped(std::string_view text) const {
  std::size_t limit = characterLimit_ > 0 && characterLimit_ < kMaxCharacters ? characterLimit_ : kMaxCharacters;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Cut before the first byte of the character past the limit, never inside a character.
    if (!isContinuation(text[i]) && seen++ == limit) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

void InputField::set(std::string_view text, bool notify) {
  std::string next = clipped(text);
  // Comparing after the clip means typing into a full field raises no event.
  if (next == text_) return;
  text_ = std::move(next);
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::AppendText(std::string_view typed) {
  if (!interactable || !isActiveAndEnabled()) return;
  std::string next = text_;
  // Four bytes is the longest UTF-8 character, so this cut still leaves enough to fill the field.
  next.append(typed.substr(0, std::min<std::size_t>(typed.size(), kMaxCharacters * 4)));
  set(next, true);
}

void InputField::setCharacterLimit(std::int32_t limit) {
  characterLimit_ = limit > 0 ? limit : 0;
  set(text_, true);
}

void InputField::ActivateInputField() {
  if (interactable && isActiveAndEnabled()) focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run, so a nested call from one returns early.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::Submit() {
  if (!interactable || !isActiveAndEnabled()) return;
  onSubmit.Invoke(text_);
}

}  // namespace tessera
