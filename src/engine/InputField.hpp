#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ActionList.hpp"
#include "engine/Component.hpp"

namespace tessera {

// A text entry. The text never holds more than characterLimit characters (UTF-8 code points;
// 0 means only the hard cap kMaxCharacters). Typing goes through AppendText, the Return key
// through Submit; losing the keyboard focus ends the edit.
class InputField : public Component {
 public:
  static constexpr std::int32_t kMaxCharacters = 16384;

  bool interactable = true;
  ActionList<const std::string&> onValueChanged;
  ActionList<const std::string&> onSubmit;
  ActionList<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void setText(std::string_view text) { set(text, true); }
  void SetTextWithoutNotify(std::string_view text) { set(text, false); }
  void AppendText(std::string_view typed);
  std::int32_t characterLimit() const { return characterLimit_; }
  void setCharacterLimit(std::int32_t limit);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();  // runs onEndEdit when it had the focus
  void Submit();                // runs onSubmit with the text

  static std::size_t CountCharacters(std::string_view utf8);

 protected:
  void OnDisable() override { DeactivateInputField(); }

 private:
  void set(std::string_view text, bool notify);
  std::string clipped(std::string_view text) const;

  std::string text_;
  std::int32_t characterLimit_ = 0;
  bool focused_ = false;
};

}  // namespace tessera
