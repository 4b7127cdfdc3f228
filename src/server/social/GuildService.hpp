#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "server/social/SocialContext.hpp"

namespace tessera {

class Player;
struct Guild;

// The guild commands as the server runs them, with the guilds kept in the store: every change
// is written (the guild and all its members' ranks in one transaction) before anyone is told.
class GuildService {
 public:
  // The creation window asks for 900 gems before it lets a name be typed; the server asks the same.
  static constexpr std::int64_t kCreationPrice = 900;

  explicit GuildService(SocialContext context) : ctx_(context) {}

  void Load();
  void PlayerEntered(Player& player);
  void PlayerLeft(Player& player);

  void Create(Player& sender, const std::string& name);
  void Invite(Player& sender, std::uint32_t targetId);
  void Accept(Player& sender);
  void Decline(Player& sender);
  void Kick(Player& sender, std::uint32_t memberId);
  void Promote(Player& sender, std::uint32_t memberId);
  void Demote(Player& sender, std::uint32_t memberId);
  void HandOver(Player& sender, std::uint32_t memberId);
  void SetNotice(Player& sender, const std::string& notice);
  void Terminate(Player& sender);
  void Leave(Player& sender);

  // Called when a creation has been paid, so the caller can make the payment durable.
  std::function<void(Player&)> onPaid;

 private:
  struct Invitation {
    std::string guild;
    std::uint32_t from = 0;
  };
  const Guild* GuildOf(const Player& p) const;
  // Writes the guild, then applies it to the online members and sends them the roster.
  bool Commit(const Guild& guild);
  void ApplyTo(Player& member, const Guild* guild);
  void SendRoster(const Guild& guild);
  void ClearInvitation(Player& invited);
  Guild Refreshed(Guild guild) const;

  SocialContext ctx_;
  std::map<std::uint32_t, Invitation> invitations_;
  std::map<std::string, double> lastNotice_;
};

}  // namespace tessera
