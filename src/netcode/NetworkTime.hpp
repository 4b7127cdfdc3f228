#pragma once

#include <cstddef>

namespace tessera {

// The client's estimate of the server clock, kept by ping and pong. Every absolute time the
// server sends (buff ends, cooldowns, timers) is a point on that clock.
class NetworkTime {
 public:
  static constexpr double kPingInterval = 2.0;   // seconds between pings
  static constexpr std::size_t kWindow = 10;     // samples in the round-trip average

  // A pong arrived at local time `localNow` for a ping sent at `clientTime`.
  void OnPong(double localNow, double clientTime, double serverTime);
  // Whether a ping is due at local time `localNow`; records it as sent when it is.
  bool PingDue(double localNow);
  void Reset();

  double rtt() const { return rtt_; }
  // Server time now, given the local time now; the local time until the first pong.
  double ServerTime(double localNow) const { return localNow + offset_; }
  bool synchronised() const { return samples_ > 0; }

 private:
  double Average(double current, double sample) const;

  double rtt_ = 0.0;
  double offset_ = 0.0;
  std::size_t samples_ = 0;
  double lastPing_ = -1e300;
};

}  // namespace tessera
