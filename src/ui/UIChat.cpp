/*
 * Builds the chat window and the mini chat and fills both from the game's shared ChatLog. Typed
 * text goes out through Submit to the local player's PlayerChat, which may return the text to
 * leave in the input. Lines come in the other way: Update compares the log's version and channel
 * with the ones last drawn and calls Redraw when either differs. Update also opens the window on
 * Return, refreshes the tabs, decides whether the mini chat is visible and reports when typing
 * starts or stops.
 */
#include "ui/UIChat.hpp"

#include <algorithm>

#include "engine/Button.hpp"
#include "engine/CanvasGroup.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/InputField.hpp"
#include "engine/Panel.hpp"
#include "engine/Preferences.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/UIScale.hpp"
#include "player/Player.hpp"
#include "social/ChatLog.hpp"
#include "social/GuildCommands.hpp"
#include "social/PartyCommands.hpp"
#include "social/PlayerChat.hpp"
#include "social/SocialRegistry.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {

constexpr float kWidth = 480.0f;
constexpr float kRowHeight = 22.0f;
constexpr float kNameWidth = 120.0f;
constexpr float kMiniChatMinScreenHeight = 400.0f;
constexpr float kMiniWidth = 344.0f;
// Tab i is cast to ChatType i, so these labels must stay in the order of the enum's values and
// match the size of the tabs array.
const char* const kTabLabels[] = {"General", "Server", "Whisper", "Guild", "Party"};
const Color kUnread = Color::FromBytes(104, 207, 71);

// Kept as a service of the Game, so singleton finds the chat belonging to that Game instead of one
// global instance.
struct ChatRefs {
  Ref<UIChat> chat;
};

GameObject& rectObject(Scene& scene, Transform* parent, const std::string& name, const Rect& r) {
  GameObject& o = scene.CreateObject(name, parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchoredPosition = r.min();
  rt.size = r.size();
  return o;
}

ChatLog& logOf(Game& game) { return SocialRegistry::of(game).chat; }

}  // namespace

UIChat* UIChat::singleton(Game& game) { return game.service<ChatRefs>().chat.get(); }

UIChat& UIChat::Create(Scene& scene) {
  Game& game = scene.game();
  const UISkin& skin = UISkin::of(game);
  // Adds up the title strip, 36 for the tabs, eight rows of 22 (176), the input line and four
  // paddings. A change to kRows resizes the window by itself.
  const float height = UISkin::kTitleHeight + 36.0f + kRows * kRowHeight + UISkin::kButtonHeight + 4 * UISkin::kPadding;
  GameObject& w = skin.Window(scene, "UIChat", {0, 0, kWidth, height}, "Chat");
  UIAnchor& anchor = w.AddComponent<UIAnchor>();
  anchor.pivot = {0.0f, 0.0f};
  anchor.offset = {10.0f, 70.0f};  // above the class buttons, below the own bars
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  // The chat itself stays active while its window and the mini chat open and close.
  UIChat& chat = scene.CreateObject("Chat").AddComponent<UIChat>();
  chat.window = Ref<GameObject>(&w);
  game.service<ChatRefs>().chat = Ref<UIChat>(&chat);

  // The tabs are 30 high, so starting 34 below the title strip leaves a gap of 4 under it.
  float y = height - UISkin::kTitleHeight - 34.0f;
  // Five equal tabs share what remains after the side paddings and four gaps of 4.
  const float tabWidth = (kWidth - 2 * UISkin::kPadding - 4 * 4.0f) / 5.0f;
  for (std::size_t i = 0; i < chat.tabs.size(); ++i) {
    Button& tab = skin.TextButton(scene, w.transform(), std::string("Tab") + kTabLabels[i],
                                  {UISkin::kPadding + static_cast<float>(i) * (tabWidth + 4.0f), y, tabWidth, 30.0f},
                                  kTabLabels[i]);
    tab.onClick.AddListener([&chat, i] { chat.SwitchChannel(static_cast<ChatType>(i)); });
    chat.tabs[i] = Ref<Button>(&tab);
  }
  // The box is 4 taller than its rows, which start 2 above its lower edge, leaving a margin of 2
  // at both ends.
  skin.Box(scene, w.transform(), "Lines",
           {UISkin::kPadding, UISkin::kButtonHeight + 2 * UISkin::kPadding, kWidth - 2 * UISkin::kPadding,
            kRows * kRowHeight + 4.0f},
           skin.colors().slot);
  for (std::size_t i = 0; i < kRows; ++i) {
    // The newest line is at the bottom, just above the input.
    float rowY = UISkin::kButtonHeight + 2 * UISkin::kPadding + 2.0f + static_cast<float>(i) * kRowHeight;
    GameObject& nameRow = rectObject(scene, &w.transform(), "Name" + std::to_string(i),
                                     {UISkin::kPadding + 4.0f, rowY, kNameWidth, kRowHeight});
    // A clear panel keeps the name looking like text while it can be pressed.
    nameRow.AddComponent<Panel>().color = Color{0.0f, 0.0f, 0.0f, 0.0f};
    Button& press = nameRow.AddComponent<Button>();
    Text& name = nameRow.AddComponent<Text>();
    name.fontSize = UISkin::kFontSmall;
    name.align = TextAlign::MiddleLeft;
    // The sender is read when the name is pressed, not when the row is built, so it is the one
    // Redraw last put there. Empty rows and lines without a sender do nothing.
    press.onClick.AddListener([&chat, i] {
      if (chat.onNamePressed && !chat.rowSenders_[i].empty()) chat.onNamePressed(chat.rowSenders_[i]);
    });
    chat.rowButtons[i] = Ref<Button>(&press);
    chat.rowNames[i] = Ref<Text>(&name);
    Text& text = skin.Label(scene, w.transform(), "Line" + std::to_string(i),
                            {UISkin::kPadding + 8.0f + kNameWidth, rowY, kWidth - kNameWidth - 3 * UISkin::kPadding, kRowHeight},
                            "", UISkin::kFontSmall);
    chat.rowTexts[i] = Ref<Text>(&text);
  }
  GameObject& field = rectObject(scene, &w.transform(), "Input",
                                 {UISkin::kPadding, UISkin::kPadding, kWidth - 3 * UISkin::kPadding - 90.0f,
                                  UISkin::kButtonHeight});
  Panel& bg = field.AddComponent<Panel>();
  bg.color = skin.colors().slot;
  bg.rounding = UISkin::kRounding * 0.5f;
  InputField& input = field.AddComponent<InputField>();
  input.setCharacterLimit(PlayerChat::kMaxLength);
  // The listener ignores the string it is given and lets Submit read the field, so Return and the
  // Send button take the same path.
  input.onSubmit.AddListener([&chat](const std::string&) { chat.Submit(); });
  chat.input = Ref<InputField>(&input);
  Button& send = skin.TextButton(scene, w.transform(), "Send",
                                 {kWidth - UISkin::kPadding - 90.0f, UISkin::kPadding, 90.0f, UISkin::kButtonHeight},
                                 "Send", skin.colors().buttonConfirm);
  send.onClick.AddListener([&chat] { chat.Submit(); });
  w.SetActive(false);

  // The mini chat: the newest general lines, never in the way of a tap.
  // Narrow enough for the HUD's lower left beside the skills, where the HUD places it.
  GameObject& mini = rectObject(scene, nullptr, "MiniChat", {0, 0, kMiniWidth, kMiniRows * 20.0f + 8.0f});
  mini.AddComponent<CanvasGroup>().blocksPointer = false;
  Panel& shade = mini.AddComponent<Panel>();
  shade.color = Color::FromBytes(10, 12, 18, 110);
  shade.rounding = UISkin::kRounding;
  UIAnchor& miniAnchor = mini.AddComponent<UIAnchor>();
  miniAnchor.pivot = {0.0f, 0.0f};
  miniAnchor.offset = {10.0f, 70.0f};
  for (std::size_t i = 0; i < kMiniRows; ++i) {
    Text& t = skin.Label(scene, mini.transform(), "Mini" + std::to_string(i),
                         {6.0f, 4.0f + static_cast<float>(i) * 20.0f, kMiniWidth - 12.0f, 20.0f}, "",
                         UISkin::kFontSmall);
    chat.miniTexts[i] = Ref<Text>(&t);
  }
  chat.miniChat = Ref<GameObject>(&mini);
  // In the title strip, left of the close button.
  constexpr float side = UISkin::kTitleHeight - 6.0f, toggleWidth = 130.0f;
  Button& toggle = skin.TextButton(scene, w.transform(), "MiniChatToggle",
                                   {kWidth - side - 12.0f - toggleWidth, height - UISkin::kTitleHeight + 3.0f, toggleWidth, side}, "");
  toggle.onClick.AddListener([&chat] { chat.SetMiniChatShown(!chat.miniChatShown()); });
  chat.miniToggle = Ref<Button>(&toggle);
  // Read straight into the field, because SetMiniChatShown would write the preference back.
  // Without a stored value the mini chat is shown.
  chat.miniShown_ = game.preferences().GetInt(kMiniChatKey, 1) != 0;
  // The toggle was built with an empty label, which gets its first text here.
  chat.LabelMiniToggle();
  return chat;
}

// Stores the choice and relabels the button but leaves the mini chat object alone; the next Update
// applies it together with the other conditions.
void UIChat::SetMiniChatShown(bool shown) {
  miniShown_ = shown;
  game().preferences().SetInt(kMiniChatKey, shown ? 1 : 0);
  LabelMiniToggle();
}

void UIChat::LabelMiniToggle() {
  if (Button* b = miniToggle.get()) {
    if (Text* label = b->gameObject().GetComponentInChildren<Text>()) label->text = miniShown_ ? "Mini chat: on" : "Mini chat: off";
  }
}

// Clears the registration only if it still points here, so destroying an older chat does not
// unregister one created after it.
void UIChat::OnDestroy() {
  if (ChatRefs* refs = game().findService<ChatRefs>(); refs != nullptr && refs->chat.get() == this) refs->chat = {};
}

bool UIChat::isOpen() const {
  GameObject* w = window.get();
  return w != nullptr && w->activeSelf();
}

void UIChat::Open() {
  if (GameObject* w = window.get()) w->SetActive(true);
  logOf(game()).SetWindowOpen(true);
  if (InputField* f = input.get()) f->ActivateInputField();
  // Resets the drawn version so that the next Update redraws the rows even if no line has arrived
  // since.
  shownVersion_ = ~0ull;
}

// The field gives up focus while its window is still active. Once the window is hidden typing() is
// false, so the next Update with a player reports the end of writing.
void UIChat::Close() {
  if (InputField* f = input.get()) f->DeactivateInputField();
  if (GameObject* w = window.get()) w->SetActive(false);
  logOf(game()).SetWindowOpen(false);
}

bool UIChat::typing() const {
  const InputField* f = input.get();
  return isOpen() && f != nullptr && f->isFocused();
}

void UIChat::SwitchChannel(ChatType channel) {
  ChatLog& log = logOf(game());
  log.SwitchChannel(channel);
  if (InputField* f = input.get()) {
    // The channel is read back from the log after the switch. On the whisper tab with Ann as the
    // last partner the input becomes "/w Ann "; in other cases it is emptied, and a half-typed
    // text is replaced either way.
    if (log.currentChannel() == ChatType::privateChanel && !log.lastPlayerWisp.empty()) {
      f->setText("/w " + log.lastPlayerWisp + " ");
    } else {
      f->setText("");
    }
  }
}

// The name is also stored in the log, so a later switch to the whisper tab offers the same
// partner. The current channel is not changed here.
void UIChat::OpenWhisper(const std::string& name) {
  logOf(game()).lastPlayerWisp = name;
  Open();
  if (InputField* f = input.get()) {
    f->setText("/w " + name + " ");
    f->ActivateInputField();
  }
}

void UIChat::Submit() {
  Player* me = Player::localPlayer();
  InputField* f = input.get();
  if (me == nullptr || f == nullptr) return;
  PlayerChat* chat = me->GetComponent<PlayerChat>();
  if (chat == nullptr) return;
  // No returned value means the input keeps its text. Focus goes back to the field in both cases,
  // so the player can keep typing.
  std::optional<std::string> next = chat->OnSubmit(f->text(), logOf(game()).currentChannel());
  if (next) f->SetTextWithoutNotify(*next);
  f->ActivateInputField();
}

void UIChat::UpdateTabs(Player& me) {
  ChatLog& log = logOf(game());
  // The whole part of the running time decides the colour: 2.3 is even and shows the unread
  // colour, 3.1 is odd and shows white.
  const bool blinkOn = static_cast<int>(blink_) % 2 == 0;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    Button* b = tabs[i].get();
    if (b == nullptr) continue;
    auto channel = static_cast<ChatType>(i);
    bool shown = true;
    // The party and guild tabs are visible only while the player belongs to one; the other tabs
    // stay.
    if (channel == ChatType::partyChanel) shown = PartyCommands::InParty(me);
    if (channel == ChatType::guildChanel) shown = GuildCommands::InGuild(me);
    b->gameObject().SetActive(shown);
    // The current channel's tab cannot be pressed, which also marks it as the selected one.
    b->interactable = channel != log.currentChannel();
    if (Text* label = b->gameObject().GetComponentInChildren<Text>()) {
      label->color = log.HasUnread(channel) && blinkOn ? kUnread : Color::white();
    }
  }
}

// Called on each Update with a player, but sends only when the state flips: once when the input
// gains focus and once when it loses it.
void UIChat::UpdateWriting(Player& me) {
  const bool now = typing();
  if (now == writing_) return;
  writing_ = now;
  PlayerChat::CmdWriting(me, now);
}

void UIChat::Redraw() {
  ChatLog& log = logOf(game());
  const auto& lines = log.lines(log.currentChannel());
  for (std::size_t i = 0; i < kRows; ++i) {
    Text* name = rowNames[i].get();
    Text* text = rowTexts[i].get();
    if (name == nullptr || text == nullptr) continue;
    // Rows beyond the number of lines are blanked. The stored sender goes too, or a press on the
    // blank name would still open the former sender's options. This test also keeps the unsigned
    // subtraction below from wrapping.
    if (i >= lines.size()) {
      name->text.clear();
      text->text.clear();
      rowSenders_[i].clear();
      continue;
    }
    const ChatMessage& m = lines[lines.size() - 1 - i];
    rowSenders_[i] = m.sender;
    name->text = m.sender.empty() ? "" : m.sender + ":";
    // A white line leaves the name its own colour; a coloured line colours the name as well.
    name->color = m.color == Color::white() ? m.nameColor : m.color;
    text->text = m.message;
    text->color = m.color;
  }
  const auto& mini = log.miniLines();
  for (std::size_t i = 0; i < kMiniRows; ++i) {
    Text* t = miniTexts[i].get();
    if (t == nullptr) continue;
    if (i >= mini.size()) {
      t->text.clear();
      continue;
    }
    const ChatMessage& m = mini[mini.size() - 1 - i];
    // A mini line has a single label, so a line with a sender uses text() where the window splits
    // name and message over two.
    t->text = m.sender.empty() ? m.message : m.text();
    t->color = m.color;
  }
}

void UIChat::Update() {
  Player* me = Player::localPlayer();
  // On a screen too small for it, or held upright (the skills take the bottom's width), the mini
  // chat would sit on the player: the chat stays a tap away.
  const Vector2 screen = UIScale::of(game()).screen;
  // 800 by 600 passes; 700 by 390 is too low and 600 by 800 is upright, so both hide the mini
  // chat.
  const bool roomy = screen.y >= kMiniChatMinScreenHeight && screen.x >= screen.y;
  if (GameObject* m = miniChat.get()) m->SetActive(me != nullptr && !isOpen() && roomy && miniShown_);
  if (me == nullptr) {
    if (isOpen()) Close();
    return;
  }
  blink_ += game().clock().deltaTime();
  Input& in = Input::of(game());
  // While the input has focus, Return belongs to its submit. With the window open but unfocused,
  // Open runs again and puts the focus back in the input.
  if ((in.GetKeyDown(KeyCode::Return) || in.GetKeyDown(KeyCode::KeypadEnter)) && !typing()) Open();
  if (isOpen()) {
    logOf(game()).SetWindowOpen(true);
    UpdateTabs(*me);
  }
  UpdateWriting(*me);
  ChatLog& log = logOf(game());
  // Checked even with the window closed, because Redraw also fills the mini chat. Switching the
  // channel leads here as well, without a new line.
  if (log.version() != shownVersion_ || log.currentChannel() != shownChannel_) {
    shownVersion_ = log.version();
    shownChannel_ = log.currentChannel();
    Redraw();
  }
}

}  // namespace tessera
