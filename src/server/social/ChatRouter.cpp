/*
 * Takes chat lines from a player, decides who receives them and sends them out. MsgLocal and
 * MsgWhisper trim and cut the text, pass it through Admit for the rate limit and only then look at
 * channel or name; MsgLocalCmd parses slash commands and hands the channel ones to MsgLocal.
 * Channel lines go through Deliver, which asks Receivers for the audience and leaves out those who
 * ignore the speaker. Admit uses up allowance with each call, so a line should pass it once.
 */
#include "server/social/ChatRouter.hpp"

#include <algorithm>
#include <cctype>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "netcode/NetworkConnection.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "player/SoftPopupBroadcast.hpp"
#include "server/ServerPlayer.hpp"
#include "server/social/OnlinePlayers.hpp"
#include "server/social/SocialStore.hpp"
#include "social/ChatType.hpp"
#include "social/FriendRules.hpp"
#include "social/GuildCommands.hpp"
#include "social/PartyCommands.hpp"
#include "social/PartySystem.hpp"
#include "social/PlayerChat.hpp"
#include "social/SocialRegistry.hpp"

namespace tessera {

namespace {

// An empty string counts as blank. The unsigned char parameter matters, as isspace is undefined
// for the negative values that bytes of UTF-8 text can have as plain char.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string trimmed(const std::string& s) {
  auto b = std::find_if_not(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
  // base() turns the reverse iterator into the position just after the last visible character. For
  // a string of spaces b is the end and e the beginning, so b < e fails and the result is empty.
  auto e = std::find_if_not(s.rbegin(), s.rend(), [](unsigned char c) { return std::isspace(c); }).base();
  return b < e ? std::string(b, e) : std::string();
}

// Channels travel as plain integers, so the enum values are converted once here for the
// comparisons below.
constexpr std::int32_t kGeneral = static_cast<std::int32_t>(ChatType::generalChanel);
constexpr std::int32_t kServer = static_cast<std::int32_t>(ChatType::serverChanel);
constexpr std::int32_t kPrivate = static_cast<std::int32_t>(ChatType::privateChanel);
constexpr std::int32_t kGuild = static_cast<std::int32_t>(ChatType::guildChanel);
constexpr std::int32_t kParty = static_cast<std::int32_t>(ChatType::partyChanel);

}  // namespace

std::uint32_t ChatRouter::playerId(const Player& p) { return p.id.get(); }

// Counts characters rather than bytes and cuts just before the first one over the limit, so a
// multi-byte character is never split. "aé" is three bytes but counts as two. Text within the
// limit comes back whole.
std::string ChatRouter::Cut(const std::string& text) {
  std::size_t points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte that does not continue a UTF-8 sequence starts a new character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (points == static_cast<std::size_t>(PlayerChat::kMaxLength)) return text.substr(0, i);
      ++points;
    }
  }
  return text;
}

// Returns true only if the line may go out; the sender is told of a drop only when the limiter
// asks for a notice. A player without a connection is logged but has nothing to disconnect.
bool ChatRouter::Admit(Player& sender) {
  switch (limiter_.Take(playerId(sender), ctx_.now())) {
    case ChatLimiter::Verdict::Send: return true;
    case ChatLimiter::Verdict::Drop: return false;
    case ChatLimiter::Verdict::DropWithNotice:
      ctx_.Tell(sender, "You are sending messages too fast; wait a moment.");
      return false;
    case ChatLimiter::Verdict::Disconnect:
      ctx_.game.log().warnf("{} disconnected for flooding the chat", sender.name());
      if (NetworkConnection* c = sender.connectionToClient()) NetworkServer::Of(ctx_.game).Disconnect(*c);
      return false;
  }
  return false;
}

std::vector<Player*> ChatRouter::Receivers(Player& sender, std::int32_t channel) {
  std::vector<Player*> out;
  if (channel == kServer) return ctx_.online.All();
  if (channel == kParty) {
    const Party& party = sender.party.get();
    if (party.members) {
      // The party lists ids, and members who are not online are skipped.
      for (std::uint32_t id : *party.members) {
        if (Player* p = ctx_.online.Find(id)) out.push_back(p);
      }
    }
    return out;
  }
  if (channel == kGuild) {
    // This relies on MsgLocal having checked membership. The comparison alone would also match
    // players who have no guild with each other.
    for (Player* p : ctx_.online.All()) {
      if (p->guild.get() == sender.guild.get()) out.push_back(p);
    }
    return out;
  }
  // General: the speaker and every player who sees the speaker.
  out.push_back(&sender);
  // The speaker has already been added and is skipped among the observers, so the line does not
  // reach them twice. Observers without an identity or a Player component are passed over.
  if (NetworkIdentity* identity = sender.netIdentity()) {
    for (const auto& [connectionId, c] : identity->observers()) {
      NetworkIdentity* other = c != nullptr ? c->identity() : nullptr;
      Player* p = other != nullptr ? other->gameObject().GetComponent<Player>() : nullptr;
      if (p != nullptr && p != &sender) out.push_back(p);
    }
  }
  return out;
}

void ChatRouter::Deliver(Player& sender, const std::string& message, std::int32_t channel) {
  auto receivers = Receivers(sender, channel);
  for (Player* receiver : receivers) {
    // The ignore list is checked here, by id: a renamed player stays ignored.
    if (receiver != &sender && FriendRules::Ignores(*receiver, playerId(sender))) continue;
    PlayerChat::TargetAddChatMessage(*receiver, sender.name(), message, sender.grade.get(), channel);
  }
}

void ChatRouter::MsgLocal(Player& sender, const std::string& raw, std::int32_t channel) {
  std::string message = Cut(trimmed(raw));
  // Blank text is rejected before Admit, so it uses no allowance. The channel checks come after
  // it, so lines refused there do count towards the rate.
  if (blank(message) || !Admit(sender)) return;
  // An unknown channel number falls back to general chat instead of being refused.
  if (channel < 0 || channel >= static_cast<std::int32_t>(ChatType::Max)) channel = kGeneral;
  if (channel == kPrivate) {
    ctx_.Tell(sender, "Use /w NAME to whisper", kPrivate);
    return;
  }
  if (channel == kParty && !PartyCommands::InParty(sender)) {
    ctx_.Tell(sender, "You are not in a party.");
    return;
  }
  if (channel == kGuild && !GuildCommands::InGuild(sender)) {
    ctx_.Tell(sender, "You are not in a guild.");
    return;
  }
  Deliver(sender, message, channel);
}

// " /P  hello " becomes the command "/p" and the rest "hello". Without a space the whole text is
// the command and the rest is empty.
void ChatRouter::MsgLocalCmd(Player& sender, const std::string& raw, std::int32_t channel) {
  std::string text = trimmed(raw);
  std::size_t space = text.find(' ');
  std::string command = text.substr(0, space);
  std::string rest = space == std::string::npos ? "" : trimmed(text.substr(space + 1));
  std::transform(command.begin(), command.end(), command.begin(), [](unsigned char c) { return std::tolower(c); });
  // The channel commands return before the Admit below because MsgLocal calls it itself; otherwise
  // one line would be charged twice.
  if (command == "/p" || command == "/party") return MsgLocal(sender, rest, kParty);
  if (command == "/g" || command == "/guild") return MsgLocal(sender, rest, kGuild);
  if (command == "/s" || command == "/server") return MsgLocal(sender, rest, kServer);
  if (!Admit(sender)) return;
  // If the level is too low or the text is blank, the command falls through to the help line at
  // the end, like an unknown one.
  if (command == "/announce" && sender.adminLevel.get() >= 2 && !blank(rest)) {
    Announce(Cut(rest), true);
    return;
  }
  if (command == "/online") {
    ctx_.Tell(sender, std::to_string(ctx_.online.size()) + " players online.", channel);
    return;
  }
  if (command == "/titles") {
    ctx_.Tell(sender, TitlesLine(sender), channel);
    return;
  }
  ctx_.Tell(sender, "Commands: /w NAME TEXT, /p TEXT, /g TEXT, /s TEXT, /online, /titles", channel);
}

// The titles the character earned with charters, the one it bears (the newest) first.
std::string ChatRouter::TitlesLine(const Player& player) {
  const auto* self = dynamic_cast<const ServerPlayer*>(&player);
  if (self == nullptr || self->titles().empty()) return "You bear no title yet.";
  const std::vector<std::string>& titles = self->titles();
  // The last title is the one borne, and the list after it keeps the stored order: titles A and B
  // give "You bear the title B. Earned: A, B". A single title is not repeated as a list.
  std::string line = "You bear the title " + titles.back() + ".";
  if (titles.size() > 1) {
    line += " Earned:";
    for (std::size_t i = 0; i < titles.size(); ++i) line += (i == 0 ? " " : ", ") + titles[i];
  }
  return line;
}

void ChatRouter::MsgWhisper(Player& sender, const std::string& name, const std::string& raw) {
  std::string message = Cut(trimmed(raw));
  if (blank(message) || blank(name) || !Admit(sender)) return;
  Player* receiver = ctx_.online.FindByName(trimmed(name));
  if (receiver == &sender) {
    ctx_.Tell(sender, "You cannot whisper to yourself.", kPrivate);
    return;
  }
  if (receiver == nullptr) {
    // The store is asked only when nobody online has the name, to tell an offline character from
    // one that does not exist. Admit has run by then, so the rate limit also bounds these lookups.
    bool known = ctx_.store.characterExists(trimmed(name));
    ctx_.Tell(sender, known ? trimmed(name) + " is offline." : "Nobody is called " + trimmed(name) + ".", kPrivate);
    return;
  }
  PlayerChat* to = receiver->GetComponent<PlayerChat>();
  PlayerChat* from = sender.GetComponent<PlayerChat>();
  // Someone who ignores the sender never receives the line; the sender is not told.
  if (to != nullptr && !FriendRules::Ignores(*receiver, playerId(sender))) to->TargetMsgWhisperFrom(sender.name(), message);
  if (from != nullptr) from->TargetMsgWhisperTo(receiver->name(), message);
}

void ChatRouter::Writing(Player& sender, bool isWriting) { sender.writing.set(isWriting); }

void ChatRouter::Announce(const std::string& message, bool trumpet) {
  SoftPopupBroadcast::SendSoftPopupToEveryOne(message, trumpet);
}

// The comparison is strict: among levels 10, 12 and 15, only one player is above 12.
std::size_t ChatRouter::CountOnlineAbove(std::int32_t level) const {
  auto all = ctx_.online.All();
  return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](Player* p) { return p->level() > level; }));
}

}  // namespace tessera
