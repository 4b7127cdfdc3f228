/*
 * Decides who may do what in a guild by looking members up by id and comparing ranks as numbers,
 * Member 0 < Vice 1 < Master 2. The permission queries change nothing and answer false for a
 * requester who is not a member; applying the change is up to the caller.
 */
#include "social/Guild.hpp"

namespace tessera {

namespace {

int rankOf(const GuildMember& m) { return static_cast<int>(m.rank); }
int rankValue(GuildRank r) { return static_cast<int>(r); }

}  // namespace

Guild Guild::Found(std::string name, std::uint32_t founderId, std::string founderName, std::int32_t level) {
  Guild g;
  g.name = std::move(name);
  g.members.push_back({founderId, std::move(founderName), level, true, "", GuildRank::Master});
  return g;
}

int Guild::GetMemberIndex(std::uint32_t id) const {
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// The pointer goes into `members`, so adding or erasing a member can invalidate it.
const GuildMember* Guild::member(std::uint32_t id) const {
  int i = GetMemberIndex(id);
  return i < 0 ? nullptr : &members[static_cast<std::size_t>(i)];
}

std::uint32_t Guild::masterId() const {
  for (const GuildMember& m : members) {
    if (m.rank == GuildRank::Master) return m.id;
  }
  return 0;
}

std::string Guild::masterName() const {
  for (const GuildMember& m : members) {
    if (m.rank == GuildRank::Master) return m.name;
  }
  return "";
}

// The master is refused here; the queries for that role are CanHandOver and, once alone in the
// guild, CanTerminate.
bool Guild::CanLeave(std::uint32_t requester) const {
  const GuildMember* m = member(requester);
  return m != nullptr && m->rank != GuildRank::Master;
}

bool Guild::CanTerminate(std::uint32_t requester) const {
  return members.size() == 1 && members[0].id == requester && members[0].rank == GuildRank::Master;
}

bool Guild::CanNotify(std::uint32_t requester) const {
  const GuildMember* m = member(requester);
  return m != nullptr && rankOf(*m) >= rankValue(NotifyMinRank);
}

bool Guild::CanInvite(std::uint32_t requester, std::uint32_t target) const {
  const GuildMember* m = member(requester);
  // 49 members leave room for one more, 50 do not. Whether the target already has a guild is
  // tested by GuildSystem::AddToGuild.
  return members.size() < MaxCapacity && target != requester && m != nullptr &&
         rankOf(*m) >= rankValue(InviteMinRank);
}

bool Guild::CanKick(std::uint32_t requester, std::uint32_t target) const {
  const GuildMember* r = member(requester);
  const GuildMember* t = member(target);
  // The strict comparison protects equals: a Vice can kick a Member (0 < 1) but not another Vice
  // (1 < 1 fails).
  return r != nullptr && t != nullptr && rankOf(*r) >= rankValue(KickMinRank) && t->rank != GuildRank::Master &&
         requester != target && rankOf(*t) < rankOf(*r);
}

bool Guild::CanPromote(std::uint32_t requester, std::uint32_t target) const {
  const GuildMember* r = member(requester);
  const GuildMember* t = member(target);
  // The new rank must stay below the requester's: a Member passes (0 + 1 < 2), a Vice fails (1 + 1
  // < 2 is false), so promotion makes no second master.
  return r != nullptr && t != nullptr && rankOf(*r) >= rankValue(PromoteMinRank) && requester != target &&
         rankOf(*t) + 1 < rankOf(*r);
}

bool Guild::CanDemote(std::uint32_t requester, std::uint32_t target) const {
  const GuildMember* r = member(requester);
  const GuildMember* t = member(target);
  // A target at Member has no lower rank; a step down from 0 would leave the enum's range.
  return r != nullptr && t != nullptr && rankOf(*r) >= rankValue(PromoteMinRank) && requester != target &&
         t->rank > GuildRank::Member;
}

bool Guild::CanHandOver(std::uint32_t requester, std::uint32_t target) const {
  const GuildMember* r = member(requester);
  const GuildMember* t = member(target);
  return r != nullptr && t != nullptr && r->rank == GuildRank::Master && requester != target;
}

}  // namespace tessera
