#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "social/ChatType.hpp"

namespace tessera {

class Button;
class GameObject;
class InputField;
class Player;
class Scene;
class Player;
class Text;

// The chat window (a tab per channel, the lines of the current one, the input) and the mini
// chat that always shows the newest general lines. Return opens the window and focuses the
// input; what the player submits goes through the player's chat, which sends the command. While
// the input has the keyboard the server is told the player is writing.
class UIChat : public Component {
 public:
  static constexpr std::size_t kRows = 8;
  static constexpr std::size_t kMiniRows = 5;
  // 1 (the default) shows the mini chat, 0 hides it; the chat window's button switches it.
  static constexpr const char* kMiniChatKey = "ChatGUI";

  static UIChat& Create(Scene& scene);
  static UIChat* singleton(Game& game);

  void Open();
  void Close();
  bool isOpen() const;
  void Toggle() { isOpen() ? Close() : Open(); }
  void SwitchChannel(ChatType channel);
  // Puts "/w NAME " into the input, ready to type.
  void OpenWhisper(const std::string& name);
  // Submits the input's text as the player pressed Send.
  void Submit();
  // Whether the player is typing here (hot keys of other windows stay quiet meanwhile).
  bool typing() const;
  // Shows or hides the mini chat, for this run and the next ones.
  void SetMiniChatShown(bool shown);
  bool miniChatShown() const { return miniShown_; }

  Ref<GameObject> window;
  Ref<GameObject> miniChat;
  Ref<InputField> input;
  std::array<Ref<Button>, 5> tabs;
  std::array<Ref<Text>, kRows> rowNames;
  std::array<Ref<Text>, kRows> rowTexts;
  std::array<Ref<Button>, kRows> rowButtons;
  std::array<Ref<Text>, kMiniRows> miniTexts;
  Ref<Button> miniToggle;
  // Opens the options of a sender's name (mute, whisper, friend, ignore).
  std::function<void(const std::string& name)> onNamePressed;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Redraw();
  void UpdateTabs(Player& me);
  void UpdateWriting(Player& me);
  void LabelMiniToggle();

  std::uint64_t shownVersion_ = ~0ull;
  ChatType shownChannel_ = ChatType::Max;
  std::array<std::string, kRows> rowSenders_;
  bool writing_ = false;
  double blink_ = 0.0;
  bool miniShown_ = true;
};

}  // namespace tessera
