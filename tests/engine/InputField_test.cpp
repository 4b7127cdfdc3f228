/*
 * Checks how an input field limits its text and when it reports it. Limits count UTF-8 characters,
 * not bytes, and apply to set and appended text alike. Submitting and losing focus are separate
 * events that both carry the current text.
 */
#include "engine/InputField.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"

namespace tessera {
namespace {

TEST(InputField, CharacterLimitCountsCharactersNotBytes) {
  Game game;
  auto& field = game.scene().CreateObject("name").AddComponent<InputField>();
  field.setCharacterLimit(3);
  field.setText("h\xC3\xA9llo");  // "héllo"
  // Three characters take four bytes here, as the accented letter needs two; a cut after three
  // bytes would drop the l.
  EXPECT_EQ(field.text(), "h\xC3\xA9l");
  field.AppendText("x");
  EXPECT_EQ(field.text(), "h\xC3\xA9l");
  // A limit of 0 lifts the field's own limit, but the general maximum still cuts the text.
  field.setCharacterLimit(0);
  field.AppendText(std::string(InputField::kMaxCharacters + 10, 'a'));
  EXPECT_EQ(InputField::CountCharacters(field.text()), static_cast<std::size_t>(InputField::kMaxCharacters));
}

TEST(InputField, SubmitAndEndEditCarryTheText) {
  Game game;
  auto& field = game.scene().CreateObject("chat").AddComponent<InputField>();
  std::vector<std::string> events;
  field.onSubmit.AddListener([&](const std::string& t) { events.push_back("submit:" + t); });
  field.onEndEdit.AddListener([&](const std::string& t) { events.push_back("end:" + t); });
  // The field needs focus first, because the end of editing is reported when focus is given up.
  field.ActivateInputField();
  field.AppendText("hi");
  field.Submit();
  field.DeactivateInputField();
  field.DeactivateInputField();  // no focus any more: quiet
  EXPECT_EQ(events, (std::vector<std::string>{"submit:hi", "end:hi"}));
}

}  // namespace
}  // namespace tessera
