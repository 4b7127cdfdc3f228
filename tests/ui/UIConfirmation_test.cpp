#include "ui/UIConfirmation.hpp"

#include "ShellFixture.hpp"
#include "engine/Button.hpp"
#include "engine/Text.hpp"
#include "ui/UIPopup.hpp"

namespace tessera::test {
namespace {

using ConfirmationTest = ShellFixture;

TEST_F(ConfirmationTest, AQuestionIsAnsweredOnceWhateverThePlayerPresses) {
  UIConfirmation& dialog = UIConfirmation::Create(scene());
  ASSERT_EQ(UIConfirmation::singleton(game()), &dialog);
  int sold = 0, bought = 0;
  // A table of presses: confirm, confirm again, cancel; each after a fresh question.
  struct Case {
    const char* name;
    std::vector<const char*> presses;
    int runs;
  };
  for (const Case& c : std::vector<Case>{{"confirm runs the action", {"confirm"}, 1},
                                         {"a second confirm finds nothing", {"confirm", "confirm"}, 1},
                                         {"cancel forgets the action", {"cancel", "confirm"}, 0},
                                         {"closed by the window, not answered", {"close", "confirm"}, 0}}) {
    sold = 0;
    dialog.Show("Sell the sword?", [&] { ++sold; });
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(dialog.message->text, "Sell the sword?");
    for (const std::string p : c.presses) {
      if (p == "confirm") dialog.confirmButton->onClick.Invoke();  // pressed even if hidden meanwhile
      if (p == "cancel") dialog.cancelButton->Click();
      if (p == "close") dialog.Cancel();
    }
    EXPECT_EQ(sold, c.runs) << c.name;
    EXPECT_FALSE(dialog.isOpen()) << c.name;
  }
  // A new question replaces the old action: only the last one asked can run.
  dialog.Show("Sell?", [&] { ++sold; });
  dialog.Show("Buy?", [&] { ++bought; });
  dialog.confirmButton->Click();
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(sold, 0);
  // An action that asks a follow-up question leaves that question open.
  dialog.Show("First?", [&] { dialog.Show("Second?", [&] { ++bought; }); });
  dialog.confirmButton->Click();
  EXPECT_TRUE(dialog.isOpen());
  EXPECT_EQ(dialog.message->text, "Second?");
  dialog.confirmButton->Click();
  EXPECT_EQ(bought, 2);
  EXPECT_FALSE(dialog.confirmButton->Click()) << "a hidden dialog's button does not press";
}

TEST_F(ConfirmationTest, TheMessagePopupShowsAndClosesWithItsButton) {
  UIPopup& popup = UIPopup::Create(scene());
  EXPECT_EQ(UIPopup::singleton(game()), &popup);
  popup.Show("Outdated version");
  EXPECT_TRUE(popup.isOpen());
  EXPECT_EQ(popup.message->text, "Outdated version");
  popup.Close();
  EXPECT_FALSE(popup.isOpen());
}

}  // namespace
}  // namespace tessera::test
