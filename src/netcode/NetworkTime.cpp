#include "netcode/NetworkTime.hpp"

#include <cmath>

namespace tessera {

double NetworkTime::Average(double current, double sample) const {
  // An exponential moving average over the window: steady, yet quick to follow a new route.
  if (samples_ == 0) return sample;
  constexpr double alpha = 2.0 / (kWindow + 1);
  return current + alpha * (sample - current);
}

void NetworkTime::OnPong(double localNow, double clientTime, double serverTime) {
  double rtt = localNow - clientTime;
  // A pong for a ping we never sent, or times that are not numbers: either would spoil the
  // averages for good, so it is ignored.
  if (!(rtt >= 0) || !std::isfinite(rtt) || !std::isfinite(serverTime)) return;
  // The server read its clock about half a round trip ago.
  double offset = serverTime + rtt / 2 - localNow;
  rtt_ = Average(rtt_, rtt);
  offset_ = Average(offset_, offset);
  ++samples_;
}

bool NetworkTime::PingDue(double localNow) {
  if (localNow - lastPing_ < kPingInterval) return false;
  lastPing_ = localNow;
  return true;
}

void NetworkTime::Reset() { *this = NetworkTime(); }

}  // namespace tessera
