/*
 * Decides the fate of each chat line with a token bucket per player, created on first use. Drops
 * are counted in a window that restarts at the first drop after it has expired.
 */
#include "server/social/ChatLimiter.hpp"

#include <algorithm>

namespace tessera {

ChatLimiter::Verdict ChatLimiter::Take(std::uint32_t playerId, double now) {
  State& s = players_[playerId];
  if (!s.seen) {
    s = State{settings_.burst, now, -1e9, now, 0, true};
  }
  // With 2 tokens left, 1.5 seconds later at 1 per second there are 3.5, capped at burst.
  s.tokens = std::min(settings_.burst, s.tokens + std::max(0.0, now - s.last) * settings_.perSecond);
  s.last = now;
  if (s.tokens >= 1.0) {
    s.tokens -= 1.0;
    return Verdict::Send;
  }
  if (now - s.windowStart > settings_.dropWindow) {
    s.windowStart = now;
    s.drops = 0;
  }
  if (++s.drops >= settings_.dropsBeforeKick) return Verdict::Disconnect;
  if (now - s.lastNotice >= settings_.noticeInterval) {
    s.lastNotice = now;
    return Verdict::DropWithNotice;
  }
  return Verdict::Drop;
}

}  // namespace tessera
