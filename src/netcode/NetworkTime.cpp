#include "netcode/NetworkTime.hpp"

namespace tessera {

double NetworkTime::Average(double current, double sample) const {
  // An exponential moving average over the window: steady, yet quick to follow a new route.
  if (samples_ == 0) return sample;
  constexpr double alpha = 2.0 / (kWindow + 1);
  return current + alpha * (sample - current);
}

void NetworkTime::OnPong(double localNow, double clientTime, double serverTime) {
  double rtt = localNow - clientTime;
  if (rtt < 0) return;  // a pong for a ping we never sent: ignore it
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
