#pragma once

#include <string>

#include "engine/Color.hpp"
#include "social/ChatType.hpp"

namespace tessera {

// One displayed chat line. `replyPrefix` is what the input takes to answer ("/w NAME ").
struct ChatMessage {
  std::string sender;  // empty for system lines
  std::string message;
  std::string replyPrefix;
  Color nameColor = Color::white();
  Color color = Color::white();
  ChatType channel = ChatType::generalChanel;

  std::string text() const { return sender + ": " + message; }
};

}  // namespace tessera
