#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tessera {

// The server's health in the Prometheus text format, for GET /metrics on the HTTP port. The tick
// records into it; the HTTP thread renders it. Tick times are kept for the last kWindow ticks
// (a minute at 20 ticks/s) and reported as quantiles over that window.
class ServerMetrics {
 public:
  static constexpr std::size_t kWindow = 1200;
  static constexpr const char* kContentType = "text/plain; version=0.0.4; charset=utf-8";

  struct Gauges {
    std::int64_t players = 0;
    std::int64_t connections = 0;
    std::int64_t spawnedObjects = 0;
    std::int64_t sendQueueBytes = 0;  // queued for the peers in the last send stage
    std::int64_t signInWaiting = 0;   // sign-in attempts queued or being checked
  };

  void recordTick(double seconds);
  void recordSave(double seconds, int characters);
  void setGauges(const Gauges& gauges);
  void setTraffic(std::uint64_t bytesIn, std::uint64_t bytesOut);
  void setDroppedTicks(std::int64_t dropped) { droppedTicks_.store(dropped); }

  std::string Render() const;
  // The q-quantile (0..1) of the tick times in the window, 0 when there are none.
  double TickQuantile(double q) const;

 private:
  double QuantileLocked(std::vector<double>& sorted, double q) const;

  mutable std::mutex mutex_;
  std::vector<double> ticks_;  // a ring of the last kWindow tick times
  std::size_t nextTick_ = 0;
  std::uint64_t tickCount_ = 0;
  double tickSum_ = 0;
  Gauges gauges_;
  double lastSaveSeconds_ = 0;
  std::uint64_t saves_ = 0;
  std::uint64_t savedCharacters_ = 0;
  double saveSum_ = 0;
  std::atomic<std::uint64_t> bytesIn_{0}, bytesOut_{0};
  std::atomic<std::int64_t> droppedTicks_{0};
};

}  // namespace tessera
