#include "social/ChatLog.hpp"

#include <algorithm>

namespace tessera {

ChatType ChatLog::ChannelOf(std::int32_t channel) {
  if (channel < 0 || channel >= static_cast<std::int32_t>(ChatType::Max)) return ChatType::generalChanel;
  return static_cast<ChatType>(channel);
}

Color ChatLog::CopyColor(const ChatMessage& line) const {
  switch (line.channel) {
    case ChatType::serverChanel: return serverChannelColor;
    case ChatType::guildChanel: return guildChannelColor;
    case ChatType::partyChanel: return partyChannelColor;
    default: return line.color;
  }
}

void ChatLog::AddLine(ChatMessage line, const std::vector<std::string>& muted) {
  line.channel = ChannelOf(static_cast<std::int32_t>(line.channel));
  if (!line.sender.empty() && std::find(muted.begin(), muted.end(), line.sender) != muted.end()) return;
  if (line.channel != ChatType::generalChanel) {
    ChatMessage copy = line;
    copy.channel = ChatType::generalChanel;
    copy.color = CopyColor(line);
    AddLine(std::move(copy), muted);
    if (!windowOpen_) notif_ = true;
  }
  if (mini_.size() >= kMiniChatTrimAt) {
    std::size_t drop = mini_.size() / 2;
    mini_.erase(mini_.begin(), mini_.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  auto& queue = channels_[index(line.channel)];
  queue.push_back(line);
  while (queue.size() > keepHistory) queue.pop_front();
  if (line.channel != current_ &&
      std::find(listNotification_.begin(), listNotification_.end(), line.channel) == listNotification_.end()) {
    listNotification_.push_back(line.channel);
  }
  if (line.channel == ChatType::generalChanel) mini_.push_back(std::move(line));
  ++version_;
}

void ChatLog::SwitchChannel(ChatType channel) {
  current_ = ChannelOf(static_cast<std::int32_t>(channel));
  std::erase(listNotification_, current_);
  ++version_;
}

void ChatLog::SetWindowOpen(bool open) {
  if (open == windowOpen_ && !(open && notif_)) return;
  windowOpen_ = open;
  if (open) notif_ = false;
  ++version_;
}

bool ChatLog::HasUnread(ChatType channel) const {
  return std::find(listNotification_.begin(), listNotification_.end(), channel) != listNotification_.end();
}

}  // namespace tessera
