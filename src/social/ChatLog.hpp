#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "social/ChatMessage.hpp"

namespace tessera {

// The lines the chat window and the mini chat show, per channel, with the unread marks. The
// window draws from here every frame; the server's calls add lines.
class ChatLog {
 public:
  static constexpr std::size_t kChannels = static_cast<std::size_t>(ChatType::Max);
  static constexpr std::size_t kMiniChatTrimAt = 5;

  std::size_t keepHistory = 10;
  Color infoColor{0.98f, 0.85f, 0.35f, 1.0f};
  Color whispColor{0.95f, 0.55f, 0.95f, 1.0f};
  Color serverChannelColor{0.55f, 0.85f, 1.0f, 1.0f};
  Color guildChannelColor{0.45f, 1.0f, 0.55f, 1.0f};
  Color partyChannelColor{0.35f, 0.75f, 1.0f, 1.0f};
  std::vector<Color> gradeColor{Color::white(), {1.0f, 0.85f, 0.3f, 1.0f}, {0.3f, 0.9f, 1.0f, 1.0f},
                                {1.0f, 0.4f, 0.4f, 1.0f}};

  // A channel number from the network; anything unknown is shown in general.
  static ChatType ChannelOf(std::int32_t channel);

  // Adds a line as the chat window does, dropping lines of muted senders.
  void AddLine(ChatMessage line, const std::vector<std::string>& muted);
  void SwitchChannel(ChatType channel);
  void SetWindowOpen(bool open);

  const std::deque<ChatMessage>& lines(ChatType channel) const { return channels_[index(channel)]; }
  const std::deque<ChatMessage>& miniLines() const { return mini_; }
  ChatType currentChannel() const { return current_; }
  const std::vector<ChatType>& listNotification() const { return listNotification_; }
  bool HasUnread(ChatType channel) const;
  bool notif() const { return notif_; }
  bool windowOpen() const { return windowOpen_; }
  std::string lastPlayerWisp;
  // Bumped on every change, so a window redraws only when something happened.
  std::uint64_t version() const { return version_; }

 private:
  static std::size_t index(ChatType c) { return static_cast<std::size_t>(ChannelOf(static_cast<std::int32_t>(c))); }
  Color CopyColor(const ChatMessage& line) const;

  std::array<std::deque<ChatMessage>, kChannels> channels_;
  std::deque<ChatMessage> mini_;
  std::vector<ChatType> listNotification_;
  ChatType current_ = ChatType::generalChanel;
  bool notif_ = false;
  bool windowOpen_ = false;
  std::uint64_t version_ = 0;
};

}  // namespace tessera
