#pragma once

#include <cstdint>
#include <map>

namespace tessera {

// How fast one player may talk: a bucket of a few lines that refills over time. A line beyond
// it is dropped with a notice (at most one notice per interval); a player who keeps sending far
// beyond it is to be disconnected.
class ChatLimiter {
 public:
  struct Settings {
    double burst = 5.0;           // lines that may be sent at once
    double perSecond = 1.0;       // lines regained each second
    double noticeInterval = 3.0;  // seconds between two "too fast" notices
    int dropsBeforeKick = 30;     // dropped lines within the window that end the connection
    double dropWindow = 15.0;
  };
  enum class Verdict { Send, Drop, DropWithNotice, Disconnect };

  ChatLimiter() : ChatLimiter(Settings{}) {}
  explicit ChatLimiter(Settings s) : settings_(s) {}

  Verdict Take(std::uint32_t playerId, double now);
  void Forget(std::uint32_t playerId) { players_.erase(playerId); }

 private:
  struct State {
    double tokens = 0.0;
    double last = 0.0;
    double lastNotice = -1e9;
    double windowStart = 0.0;
    int drops = 0;
    bool seen = false;
  };
  Settings settings_;
  std::map<std::uint32_t, State> players_;
};

}  // namespace tessera
