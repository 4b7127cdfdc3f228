/*
 * Checks the tick timing window and the text that Render produces for a metrics scraper. Ticks,
 * saves, gauges and traffic are recorded into one ServerMetrics, and Render turns what it holds
 * into lines.
 */
#include "server/ServerMetrics.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tessera;

namespace {

// Matches whole lines only, so "tessera_players 3" is not found inside "tessera_players 30". The
// second test covers the first line of the text, which has no newline before it.
bool HasLine(const std::string& text, const std::string& line) {
  return text.find("\n" + line + "\n") != std::string::npos || text.rfind(line + "\n", 0) == 0;
}

}  // namespace

TEST(ServerMetrics, TickQuantilesCoverTheLastWindowOnly) {
  ServerMetrics m;
  for (int i = 1; i <= 100; ++i) m.recordTick(i / 1000.0);
  // Quantiles are recorded values picked by rank, not interpolated: of 100 ticks from 1 ms to 100
  // ms the 50th is 0.050. Likewise the two ticks in the next test give a median of 0.002, not
  // 0.003.
  EXPECT_DOUBLE_EQ(m.TickQuantile(0.5), 0.050);
  EXPECT_DOUBLE_EQ(m.TickQuantile(0.99), 0.099);
  EXPECT_DOUBLE_EQ(m.TickQuantile(1.0), 0.100);
  // A window's worth of fast ticks pushes the slow ones out.
  for (std::size_t i = 0; i < ServerMetrics::kWindow; ++i) m.recordTick(0.001);
  EXPECT_DOUBLE_EQ(m.TickQuantile(1.0), 0.001);
  EXPECT_DOUBLE_EQ(ServerMetrics().TickQuantile(0.99), 0.0) << "no ticks yet";
}

TEST(ServerMetrics, RendersThePrometheusTextFormat) {
  ServerMetrics m;
  m.recordTick(0.002);
  m.recordTick(0.004);
  m.recordSave(0.25, 12);
  m.setGauges({.players = 3, .connections = 4, .spawnedObjects = 250, .sendQueueBytes = 900, .signInWaiting = 1});
  m.setTraffic(1000, 52000);
  m.setDroppedTicks(2);
  std::string text = m.Render();
  for (const char* line : {
           "# TYPE tessera_tick_seconds summary",
           "tessera_tick_seconds{quantile=\"0.5\"} 0.002000",
           "tessera_tick_seconds{quantile=\"0.99\"} 0.004000",
           "tessera_tick_seconds_count 2",
           "tessera_ticks_dropped_total 2",
           "tessera_players 3",
           "tessera_connections 4",
           "tessera_spawned_objects 250",
           "tessera_network_received_bytes_total 1000",
           "tessera_network_sent_bytes_total 52000",
           "tessera_send_queue_bytes 900",
           "tessera_sign_in_queue 1",
           "tessera_save_seconds_count 1",
           "tessera_last_save_seconds 0.250000",
           "tessera_saved_characters_total 12",
       }) {
    EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
  }
  // Every sample line is a metric name, an optional label set and a number.
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "the text ends with a newline";
    std::string line = text.substr(at, end - at);
    if (line[0] != '#') {
      // Searches from the end because the value follows the last space, whatever a label set
      // holds. An empty line has no space and fails here too.
      std::size_t space = line.rfind(' ');
      ASSERT_NE(space, std::string::npos) << line;
      EXPECT_EQ(line.rfind("tessera_", 0), 0u) << line;
      EXPECT_NO_THROW((void)std::stod(line.substr(space + 1))) << line;
    }
    at = end + 1;
  }
}
