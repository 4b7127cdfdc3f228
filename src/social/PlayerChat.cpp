/*
 * Carries chat both ways between a client and the server. OnSubmit sorts typed text into whisper,
 * slash command or plain message and sends it as a command; the matching body runs on the server
 * and hands it to the game's SocialServerRules. The Target calls go the other way, and their
 * bodies end in a new line in the receiving game's ChatLog. Sending and registering name a call by
 * the same class and call strings, so the two must change together.
 */
#include "social/PlayerChat.hpp"

#include <algorithm>
#include <cctype>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "netcode/RemoteCallRegistry.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "social/ChatLog.hpp"
#include "social/FriendRules.hpp"
#include "social/GuildCommands.hpp"
#include "social/PartyCommands.hpp"
#include "social/PlayerCalls.hpp"
#include "social/SocialRegistry.hpp"
#include "social/SocialServerRules.hpp"

namespace tessera {

namespace {

// True for an empty string too. Taking the character as unsigned char keeps isspace defined for
// bytes above 127, such as parts of UTF-8 letters.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Joins the pieces without a space: "ab\ncd" becomes "abcd".
std::string withoutLineBreaks(std::string s) {
  std::erase_if(s, [](char c) { return c == '\n' || c == '\r'; });
  return s;
}

// "Ann" gives "/w Ann ", the form OnSubmit parses, so a reply only needs the message added. An
// empty name gives no prefix.
std::string replyPrefix(const std::string& name) { return name.empty() ? "" : "/w " + name + " "; }

// Null while no rules are attached, so callers must check.
SocialServerRules* rulesOf(Game& game) { return SocialRegistry::of(game).rules; }

// The ignore list of the local player decides; the player that received the call stands in only
// when there is no local one.
bool ignoredByLocal(Player& self, const std::string& sender) {
  Player* local = Player::localPlayer();
  return FriendRules::IgnoresName(local != nullptr ? *local : self, sender);
}

}  // namespace

// The function-local static makes the first PlayerChat register the calls and later ones skip it.
PlayerChat::PlayerChat() {
  static const bool registered = RegisterRemoteCalls();
  (void)registered;
}

bool PlayerChat::RegisterRemoteCalls() {
  using R = RemoteCallRegistry;
  // The results are joined with &= and not &&, so one failed registration does not keep the later
  // ones from running.
  bool ok = true;
  ok &= R::RegisterCommand("PlayerChat", "CmdMsgLocal", &PlayerChat::HandleCmdMsgLocal);
  ok &= R::RegisterCommand("PlayerChat", "CmdMsgLocalCmd", &PlayerChat::HandleCmdMsgLocalCmd);
  ok &= R::RegisterCommand("PlayerChat", "CmdMsgWhisper", &PlayerChat::HandleCmdMsgWhisper);
  ok &= R::RegisterTargetRpc("PlayerChat", "TargetMsgWhisperFrom", &PlayerChat::HandleTargetMsgWhisperFrom);
  ok &= R::RegisterTargetRpc("PlayerChat", "TargetMsgWhisperTo", &PlayerChat::HandleTargetMsgWhisperTo);
  ok &= R::RegisterTargetRpc("PlayerChat", "TargetMsgCustom", &PlayerChat::HandleTargetMsgCustom);
  // These two are sent from the Player under the class name "Player", so they are registered
  // through PlayerCalls and their bodies take the player as an argument.
  ok &= PlayerCalls::Command("CmdWriting", &PlayerChat::HandleCmdWriting);
  ok &= PlayerCalls::Target("TargetAddChatMessage", &PlayerChat::HandleTargetAddChatMessage);
  ok &= PartyCommands::Register();
  ok &= GuildCommands::Register();
  return ok;
}

// Looks up the Player on the same game object; the bodies below check for null before using it.
Player* PlayerChat::player() const { return GetComponent<Player>(); }

// The three results differ for the caller: nothing means the text was not handled, an empty string
// clears the input, and "/w NAME " keeps it ready for the next whisper to the same player.
std::optional<std::string> PlayerChat::OnSubmit(const std::string& typed, ChatType channel) {
  if (!game().clientActive()) return std::nullopt;
  if (blank(typed)) return std::string();
  // Text made only of line breaks was already caught as blank, so at least one character remains
  // here and front() below is valid.
  std::string text = withoutLineBreaks(typed);
  // Only "/w NAME MESSAGE" (or "/w" alone) is a whisper; "/who" and the like go to the server.
  if (text == "/w" || text.rfind("/w ", 0) == 0) {
    // A lone "/w" has two characters, and substr(3) on it would throw.
    std::string rest = text.size() > 3 ? text.substr(3) : "";
    // "/w Ann hi all" splits into "Ann" and "hi all". "/w Ann" has no second space, so both parts
    // stay empty and it is refused; two spaces after "/w" give an empty name and are refused as
    // well.
    std::size_t space = rest.find(' ');
    std::string name = space == std::string::npos ? "" : rest.substr(0, space);
    std::string message = space == std::string::npos ? "" : rest.substr(space + 1);
    if (blank(name) || blank(message)) {
      game().log().info("invalid whisper format: " + name + "/" + message);
      return std::string();
    }
    CmdMsgWhisper(name, message);
    return "/w " + name + " ";
  }
  if (text.front() != '/') {
    CmdMsgLocal(text, static_cast<std::int32_t>(channel));
  } else {
    CmdMsgLocalCmd(text, static_cast<std::int32_t>(channel));
  }
  return std::string();
}

void PlayerChat::CmdMsgLocal(const std::string& message, std::int32_t channel) {
  SendCommand("PlayerChat", "CmdMsgLocal", message, channel);
}
void PlayerChat::CmdMsgLocalCmd(const std::string& message, std::int32_t channel) {
  SendCommand("PlayerChat", "CmdMsgLocalCmd", message, channel);
}
void PlayerChat::CmdMsgWhisper(const std::string& playerName, const std::string& message) {
  SendCommand("PlayerChat", "CmdMsgWhisper", playerName, message);
}
void PlayerChat::CmdWriting(Player& self, bool isWriting) { self.SendCommand("Player", "CmdWriting", isWriting); }

void PlayerChat::TargetMsgWhisperFrom(const std::string& sender, const std::string& message) {
  SendTargetRpc(nullptr, "PlayerChat", "TargetMsgWhisperFrom", sender, message);
}
void PlayerChat::TargetMsgWhisperTo(const std::string& receiver, const std::string& message) {
  SendTargetRpc(nullptr, "PlayerChat", "TargetMsgWhisperTo", receiver, message);
}
void PlayerChat::TargetMsgCustom(const std::string& sender, const std::string& message, std::uint8_t r,
                                 std::uint8_t g, std::uint8_t b, ChatType channel) {
  SendTargetRpc(nullptr, "PlayerChat", "TargetMsgCustom", sender, message, r, g, b, channel);
}
void PlayerChat::TargetAddChatMessage(Player& self, const std::string& sender, const std::string& message,
                                      std::uint8_t grade, std::int32_t channel) {
  self.SendTargetRpc(nullptr, "Player", "TargetAddChatMessage", sender, message, grade, channel);
}

// Without rules or a Player component the message is dropped silently; the other command bodies of
// this class follow the same pattern.
void PlayerChat::HandleCmdMsgLocal(std::string message, std::int32_t channel) {
  Player* p = player();
  if (SocialServerRules* r = rulesOf(game()); r != nullptr && p != nullptr) r->MsgLocal(*p, message, channel);
}
void PlayerChat::HandleCmdMsgLocalCmd(std::string message, std::int32_t channel) {
  Player* p = player();
  if (SocialServerRules* r = rulesOf(game()); r != nullptr && p != nullptr) r->MsgLocalCmd(*p, message, channel);
}
void PlayerChat::HandleCmdMsgWhisper(std::string playerName, std::string message) {
  Player* p = player();
  if (SocialServerRules* r = rulesOf(game()); r != nullptr && p != nullptr) r->MsgWhisper(*p, playerName, message);
}
void PlayerChat::HandleCmdWriting(Player& self, bool isWriting) {
  if (SocialServerRules* r = rulesOf(self.game())) r->Writing(self, isWriting);
}

// A non-empty replyTo becomes the line's "/w NAME " prefix. The client's mute list goes along with
// the line to the log.
void PlayerChat::Show(const std::string& sender, const std::string& message, Color nameColor, Color color,
                      ChatType channel, const std::string& replyTo) {
  SocialRegistry::of(game()).chat.AddLine({sender, message, replyPrefix(replyTo), nameColor, color, channel},
                                          PlayerRegistry::of(game()).mutePlayersClient);
}

// Whispers from an ignored sender are dropped here on the client, before they reach the log.
void PlayerChat::HandleTargetMsgWhisperFrom(std::string sender, std::string message) {
  Player* p = player();
  if (p == nullptr || ignoredByLocal(*p, sender)) return;
  Show(sender, message, Color::white(), SocialRegistry::of(game()).chat.whispColor, ChatType::privateChanel, sender);
}

// The receiver's name stands where a sender's would, and the reply prefix points to the same
// person. No ignore check applies.
void PlayerChat::HandleTargetMsgWhisperTo(std::string receiver, std::string message) {
  Show(receiver, message, Color::white(), SocialRegistry::of(game()).chat.whispColor, ChatType::privateChanel,
       receiver);
}

void PlayerChat::HandleTargetMsgCustom(std::string sender, std::string message, std::uint8_t r, std::uint8_t g,
                                       std::uint8_t b, ChatType channel) {
  // Maps bytes to the range 0 to 1: 255 gives 1.0 and 51 gives 0.2. Alpha is always opaque.
  Color c{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
  // The channel arrives over the network, so it passes through ChannelOf like the plain integer in
  // HandleTargetAddChatMessage. The empty last argument leaves the line without a reply prefix.
  Show(sender, message, Color::white(), c, ChatLog::ChannelOf(static_cast<std::int32_t>(channel)), "");
}

void PlayerChat::HandleTargetAddChatMessage(Player& self, std::string sender, std::string message, std::uint8_t grade,
                                            std::int32_t channel) {
  if (ignoredByLocal(self, sender)) return;
  SocialRegistry& s = SocialRegistry::of(self.game());
  // The grade comes from the network and may lie past the end of the colour table; such a grade
  // falls back to white.
  Color name = grade < s.chat.gradeColor.size() ? s.chat.gradeColor[grade] : Color::white();
  s.chat.AddLine({sender, message, replyPrefix(sender), name, Color::white(), ChatLog::ChannelOf(channel)},
                 PlayerRegistry::of(self.game()).mutePlayersClient);
}

// Adds the hint only on the local player's object, with an empty mute list because the line has no
// sender.
void PlayerChat::OnStartLocalPlayer() {
  ChatLog& log = SocialRegistry::of(game()).chat;
  log.AddLine({"", "Use /w NAME to whisper", "", Color::white(), log.infoColor, ChatType::generalChanel}, {});
}

}  // namespace tessera
