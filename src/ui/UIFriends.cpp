/*
 * Shows the local player's friends or ignored players a page at a time, in a fixed set of rows
 * that are reused for each page. Create builds the rows and binds each button to a row index, not
 * to a person. Draw fills the rows from the current page and notes in names_ who stands in which
 * row, and Whisper and Remove look the clicked row up there. The mode and page buttons change only
 * ignore_ and page_; the next Update with the window open makes the change visible.
 */
#include "ui/UIFriends.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Input.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "social/FriendRules.hpp"
#include "social/GuildCommands.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIChat.hpp"
#include "ui/UIConfirmation.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {

// Held as a service of the Game, so each Game has its own window reference; Create sets it and
// singleton reads it.
struct FriendsRefs {
  Ref<UIFriends> friends;
};

constexpr float kWidth = 440.0f;
constexpr float kRow = 30.0f;

}  // namespace

UIFriends* UIFriends::singleton(Game& game) { return game.service<FriendsRefs>().friends.get(); }

UIFriends& UIFriends::Create(Scene& scene) {
  Game& game = scene.game();
  const UISkin& skin = UISkin::of(game);
  UIFriends& ui = scene.CreateObject("Friends").AddComponent<UIFriends>();
  game.service<FriendsRefs>().friends = Ref<UIFriends>(&ui);
  // The height is the sum of what is stacked: title, mode buttons, 10 rows of 30 = 300, the pager
  // buttons and five paddings. It grows with kSlots.
  const float height = UISkin::kTitleHeight + UISkin::kButtonHeight + kSlots * kRow + UISkin::kButtonHeight +
                       5 * UISkin::kPadding;
  GameObject& w = skin.Window(scene, "UIFriends", {0, 0, kWidth, height}, "Friends");
  w.AddComponent<UIAnchor>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  ui.window = Ref<GameObject>(&w);
  // Positions count upwards from the window's bottom edge, so y is the lower edge of the mode
  // buttons and the rows go below it.
  float y = height - UISkin::kTitleHeight - UISkin::kButtonHeight - UISkin::kPadding;
  skin.TextButton(scene, w.transform(), "FriendsMode", {UISkin::kPadding, y, 140, UISkin::kButtonHeight}, "Friends")
      .onClick.AddListener([&ui] { ui.ShowFriends(); });
  skin.TextButton(scene, w.transform(), "IgnoredMode", {UISkin::kPadding + 150, y, 140, UISkin::kButtonHeight}, "Ignored")
      .onClick.AddListener([&ui] { ui.ShowIgnored(); });
  for (std::size_t i = 0; i < kSlots; ++i) {
    // The factor is i + 1 because rowY is the row's lower edge: row 0 lies 30 below the padding,
    // row 9 lies 300 below it.
    float rowY = y - UISkin::kPadding - static_cast<float>(i + 1) * kRow;
    Slot& s = ui.slots[i];
    GameObject& row = scene.CreateObject("Slot" + std::to_string(i), &w.transform());
    auto& rt = row.AddComponent<RectTransform>();
    rt.anchoredPosition = {UISkin::kPadding, rowY};
    rt.size = {kWidth - 2 * UISkin::kPadding, kRow - 2};
    s.root = Ref<GameObject>(&row);
    GameObject& dot = scene.CreateObject("Status", &row.transform());
    auto& drt = dot.AddComponent<RectTransform>();
    drt.anchoredPosition = {2, 9};
    drt.size = {14, 14};
    s.status = Ref<Image>(&dot.AddComponent<Image>());
    s.name = Ref<Text>(&skin.Label(scene, row.transform(), "Name", {24, 0, 170, kRow - 2}, ""));
    s.level = Ref<Text>(&skin.Label(scene, row.transform(), "Level", {200, 0, 50, kRow - 2}, "", UISkin::kFontSmall));
    Button& chat = skin.TextButton(scene, row.transform(), "Chat", {256, 0, 74, kRow - 2}, "Chat");
    // The index is captured by value because the loop variable is gone when the click comes; ui is
    // captured by reference and has to outlive the button.
    chat.onClick.AddListener([&ui, i] { ui.Whisper(i); });
    s.chat = Ref<Button>(&chat);
    Button& remove = skin.TextButton(scene, row.transform(), "Remove", {336, 0, 84, kRow - 2}, "Remove",
                                     skin.colors().buttonDanger);
    remove.onClick.AddListener([&ui, i] { ui.Remove(i); });
    s.remove = Ref<Button>(&remove);
  }
  skin.TextButton(scene, w.transform(), "Previous", {UISkin::kPadding, UISkin::kPadding, 60, UISkin::kButtonHeight}, "<")
      .onClick.AddListener([&ui] { ui.PreviousPage(); });
  ui.pageText = Ref<Text>(&skin.Label(scene, w.transform(), "Page", {80, UISkin::kPadding, 280, UISkin::kButtonHeight}, "",
                                      UISkin::kFontBody, TextAlign::MiddleCenter));
  skin.TextButton(scene, w.transform(), "Next", {kWidth - UISkin::kPadding - 60, UISkin::kPadding, 60, UISkin::kButtonHeight}, ">")
      .onClick.AddListener([&ui] { ui.NextPage(); });
  w.SetActive(false);
  return ui;
}

// Opening starts on the first page of friends, whatever was shown before the window was closed.
void UIFriends::Show() {
  page_ = 0;
  ignore_ = false;
  if (GameObject* w = window.get()) w->SetActive(true);
}

void UIFriends::Toggle() {
  GameObject* w = window.get();
  if (w != nullptr && w->activeSelf()) {
    w->SetActive(false);
  } else {
    // Opening goes through Show so that the mode and page are reset here too.
    Show();
  }
}

void UIFriends::ShowFriends() {
  ignore_ = false;
  page_ = 0;
}

// The page returns to 0 because the two lists differ in length, and a page of one need not exist
// in the other.
void UIFriends::ShowIgnored() {
  ignore_ = true;
  page_ = 0;
}

void UIFriends::PreviousPage() { page_ = std::max(0, page_ - 1); }

void UIFriends::NextPage() {
  Player* me = Player::localPlayer();
  // Both numbers count from 0: with a last page of 2, a click on page 1 moves to 2 and a click on
  // page 2 does nothing.
  if (me != nullptr && page_ < FriendRules::LastPage(FriendRules::ListOf(*me), ignore_)) ++page_;
}

void UIFriends::Whisper(std::size_t slot) {
  // An empty name marks a row that shows nobody.
  if (slot >= names_.size() || names_[slot].empty()) return;
  if (GameObject* w = window.get()) w->SetActive(false);
  if (UIChat* chat = UIChat::singleton(game())) chat->OpenWhisper(names_[slot]);
}

void UIFriends::Remove(std::size_t slot) {
  if (slot >= names_.size() || names_[slot].empty()) return;
  // The name is copied because Draw rewrites names_ while the question is open, and the row may
  // show someone else by the time it is answered.
  std::string name = names_[slot];
  auto act = [name] {
    // The player is looked up when the answer comes, since the one present at the click may have
    // left by then.
    if (Player* me = Player::localPlayer()) GuildCommands::CmdRemoveFriend(*me, name);
  };
  UIConfirmation* ask = UIConfirmation::singleton(game());
  // With no confirmation window to ask through, the removal is sent at once.
  if (ask == nullptr) return act();
  // The mode changes only the wording; the same command removes an entry from either list.
  ask->Show((ignore_ ? "Do you really want \nto unignored " : "Do you really want \nto unfriend ") + name, act);
}

void UIFriends::Draw(Player& me) {
  const auto& list = FriendRules::ListOf(me);
  std::vector<Friend> page = FriendRules::Page(list, ignore_, page_);
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& s = slots[i];
    if (GameObject* r = s.root.get()) r->SetActive(i < page.size());
    // Rows past the end of the page lose their name as well as their visibility, so with 3 entries
    // rows 3 to 9 have nothing to act on.
    names_[i] = i < page.size() ? page[i].name : "";
    if (i >= page.size()) continue;
    const Friend& f = page[i];
    // An ignored player is drawn as offline even when online, which also hides the chat button
    // below.
    const bool online = f.online && !ignore_;
    if (Image* img = s.status.get()) img->color = online ? onlineColor : offlineColor;
    if (Text* t = s.name.get()) t->text = f.name;
    if (Text* t = s.level.get()) t->text = ignore_ || f.level <= 0 ? "-" : "lv " + std::to_string(f.level);
    if (Button* b = s.chat.get()) b->gameObject().SetActive(online);
  }
  if (Text* t = pageText.get()) {
    // Pages count from 0 inside and from 1 on screen: page_ 0 with a last page of 2 reads "page 1
    // / 3".
    t->text = std::string(ignore_ ? "Ignored" : "Friends") + "  page " + std::to_string(page_ + 1) + " / " +
              std::to_string(FriendRules::LastPage(list, ignore_) + 1);
  }
}

void UIFriends::Update() {
  Player* me = Player::localPlayer();
  GameObject* w = window.get();
  if (me == nullptr) {
    // Without a local player there is no list to draw, so the window is closed rather than left
    // with old rows.
    if (w != nullptr) w->SetActive(false);
    return;
  }
  if (w != nullptr && w->activeSelf()) Draw(*me);
}

}  // namespace tessera
