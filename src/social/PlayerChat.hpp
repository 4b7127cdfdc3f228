#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Color.hpp"
#include "engine/HookSet.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "social/ChatType.hpp"

namespace tessera {

class Player;

// The chat of a player object: on the owning client it turns what the player types into
// commands and adds what the server sends to the chat log; it carries no replicated state.
// It also registers the other social calls of the player, so they exist wherever players do.
class PlayerChat : public NetworkBehaviour {
 public:
  static constexpr std::int32_t kMaxLength = 70;

  PlayerChat();

  std::int32_t maxLength = kMaxLength;

  // What the player typed, in the current channel; returns the input's new text, or nothing
  // when no client is active.
  std::optional<std::string> OnSubmit(const std::string& text, ChatType channel);

  // Commands (client -> server).
  void CmdMsgLocal(const std::string& message, std::int32_t channel);
  void CmdMsgLocalCmd(const std::string& message, std::int32_t channel);
  void CmdMsgWhisper(const std::string& playerName, const std::string& message);
  static void CmdWriting(Player& self, bool isWriting);

  // Server -> owner.
  void TargetMsgWhisperFrom(const std::string& sender, const std::string& message);
  void TargetMsgWhisperTo(const std::string& receiver, const std::string& message);
  void TargetMsgCustom(const std::string& sender, const std::string& message, std::uint8_t r, std::uint8_t g,
                       std::uint8_t b, ChatType channel);
  static void TargetAddChatMessage(Player& self, const std::string& sender, const std::string& message,
                                   std::uint8_t grade, std::int32_t channel);

  // Bodies.
  void HandleCmdMsgLocal(std::string message, std::int32_t channel);
  void HandleCmdMsgLocalCmd(std::string message, std::int32_t channel);
  void HandleCmdMsgWhisper(std::string playerName, std::string message);
  void HandleTargetMsgWhisperFrom(std::string sender, std::string message);
  void HandleTargetMsgWhisperTo(std::string receiver, std::string message);
  void HandleTargetMsgCustom(std::string sender, std::string message, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                             ChatType channel);
  static void HandleTargetAddChatMessage(Player& self, std::string sender, std::string message, std::uint8_t grade,
                                         std::int32_t channel);
  static void HandleCmdWriting(Player& self, bool isWriting);

  static bool RegisterRemoteCalls();

  Player* player() const;

 protected:
  void OnStartLocalPlayer() override;

 private:
  void Show(const std::string& sender, const std::string& message, Color nameColor, Color color, ChatType channel,
            const std::string& replyTo);
};

}  // namespace tessera
