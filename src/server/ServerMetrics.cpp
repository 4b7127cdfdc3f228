/*
 * Collects timings and counts from the running server and turns them into one text page on
 * request. The record and set methods only store numbers, under one mutex or in atomics, and leave
 * the costly work to the reader. Render and TickQuantile copy what they need under the mutex, then
 * sort and format their own copy, so a slow reader does not hold up the thread that records.
 */
#include "server/ServerMetrics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessera {

void ServerMetrics::recordTick(double seconds) {
  std::lock_guard lock(mutex_);
  // While the ring fills, nextTick_ moves along with the size and wraps to 0 on the push that
  // makes it full. The first overwrite therefore hits the oldest time, and so does each later one.
  // The order inside ticks_ means nothing to the quantiles, which sort a copy.
  if (ticks_.size() < kWindow) {
    ticks_.push_back(seconds);
  } else {
    ticks_[nextTick_] = seconds;
  }
  nextTick_ = (nextTick_ + 1) % kWindow;
  // The count and the sum cover every tick recorded, not just the window, so they keep growing
  // after old times have left the ring.
  ++tickCount_;
  tickSum_ += seconds;
}

void ServerMetrics::recordSave(double seconds, int characters) {
  std::lock_guard lock(mutex_);
  lastSaveSeconds_ = seconds;
  saveSum_ += seconds;
  ++saves_;
  // A negative count is taken as 0, since the cast to unsigned would otherwise add a huge number
  // to the total.
  savedCharacters_ += static_cast<std::uint64_t>(std::max(0, characters));
}

void ServerMetrics::setGauges(const Gauges& gauges) {
  std::lock_guard lock(mutex_);
  gauges_ = gauges;
}

void ServerMetrics::setTraffic(std::uint64_t bytesIn, std::uint64_t bytesOut) {
  // The byte totals are atomics outside the mutex: each is whole by itself, but a reader may see
  // the new first value beside the old second one.
  bytesIn_.store(bytesIn);
  bytesOut_.store(bytesOut);
}

double ServerMetrics::QuantileLocked(std::vector<double>& sorted, double q) const {
  if (sorted.empty()) return 0;
  // Nearest rank: the smallest time with at least q of the window at or below it.
  auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  // The rank counts from 1, the index from 0. With 5 times and q = 0.9, 4.5 rounds up to rank 5,
  // index 4; q = 0 gives rank 0, which the clamp lifts to 1 so that the subtraction cannot wrap.
  // The list must arrive sorted; no lock is needed for a caller's own copy.
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double ServerMetrics::TickQuantile(double q) const {
  std::vector<double> sorted;
  {
    std::lock_guard lock(mutex_);
    sorted = ticks_;
  }
  std::sort(sorted.begin(), sorted.end());
  return QuantileLocked(sorted, q);
}

std::string ServerMetrics::Render() const {
  std::vector<double> sorted;
  std::uint64_t tickCount, saves, savedCharacters;
  double tickSum, lastSave, saveSum;
  Gauges g;
  {
    // One lock for all these fields, so the sums and counts on a page belong to the same moment.
    std::lock_guard lock(mutex_);
    sorted = ticks_;
    tickCount = tickCount_;
    tickSum = tickSum_;
    g = gauges_;
    lastSave = lastSaveSeconds_;
    saveSum = saveSum_;
    saves = saves_;
    savedCharacters = savedCharacters_;
  }
  std::sort(sorted.begin(), sorted.end());
  std::string out;
  char line[512];
  // A line without values is taken as it stands, so no text is ever read as a format by accident.
  auto add = [&](const char* format, auto... values) {
    if constexpr (sizeof...(values) == 0) {
      out += format;
    } else {
      // snprintf cuts off whatever exceeds the buffer, so one call's finished text, its HELP and
      // TYPE lines included, must stay below 512 characters.
      std::snprintf(line, sizeof line, format, values...);
      out += line;
    }
  };
  add("# HELP tessera_tick_seconds Time one server tick took, over the last %zu ticks.\n", kWindow);
  add("# TYPE tessera_tick_seconds summary\n");
  for (double q : {0.5, 0.9, 0.99, 1.0}) add("tessera_tick_seconds{quantile=\"%g\"} %.6f\n", q, QuantileLocked(sorted, q));
  add("tessera_tick_seconds_sum %.6f\n", tickSum);
  add("tessera_tick_seconds_count %llu\n", static_cast<unsigned long long>(tickCount));
  add("# HELP tessera_ticks_dropped_total Ticks skipped because the loop fell too far behind.\n");
  add("# TYPE tessera_ticks_dropped_total counter\n");
  add("tessera_ticks_dropped_total %lld\n", static_cast<long long>(droppedTicks_.load()));
  add("# HELP tessera_players Characters in the world.\n# TYPE tessera_players gauge\ntessera_players %lld\n",
      static_cast<long long>(g.players));
  add("# HELP tessera_connections Open game connections.\n# TYPE tessera_connections gauge\ntessera_connections %lld\n",
      static_cast<long long>(g.connections));
  add("# HELP tessera_spawned_objects Networked objects in the world.\n# TYPE tessera_spawned_objects gauge\n"
      "tessera_spawned_objects %lld\n",
      static_cast<long long>(g.spawnedObjects));
  add("# HELP tessera_network_received_bytes_total Game traffic received, batches as the transports deliver them.\n"
      "# TYPE tessera_network_received_bytes_total counter\ntessera_network_received_bytes_total %llu\n",
      static_cast<unsigned long long>(bytesIn_.load()));
  add("# HELP tessera_network_sent_bytes_total Game traffic sent, batches as handed to the transports.\n"
      "# TYPE tessera_network_sent_bytes_total counter\ntessera_network_sent_bytes_total %llu\n",
      static_cast<unsigned long long>(bytesOut_.load()));
  add("# HELP tessera_send_queue_bytes Bytes queued for the peers in the last send stage.\n"
      "# TYPE tessera_send_queue_bytes gauge\ntessera_send_queue_bytes %lld\n",
      static_cast<long long>(g.sendQueueBytes));
  add("# HELP tessera_sign_in_queue Sign-in attempts queued or being checked.\n# TYPE tessera_sign_in_queue gauge\n"
      "tessera_sign_in_queue %lld\n",
      static_cast<long long>(g.signInWaiting));
  add("# HELP tessera_save_seconds Time the periodic saves took.\n# TYPE tessera_save_seconds summary\n"
      "tessera_save_seconds_sum %.6f\ntessera_save_seconds_count %llu\n",
      saveSum, static_cast<unsigned long long>(saves));
  add("# HELP tessera_last_save_seconds Time the last periodic save took.\n# TYPE tessera_last_save_seconds gauge\n"
      "tessera_last_save_seconds %.6f\n",
      lastSave);
  add("# HELP tessera_saved_characters_total Characters written by the periodic saves.\n"
      "# TYPE tessera_saved_characters_total counter\ntessera_saved_characters_total %llu\n",
      static_cast<unsigned long long>(savedCharacters));
  return out;
}

}  // namespace tessera
