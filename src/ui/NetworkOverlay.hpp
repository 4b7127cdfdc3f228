#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;
class Scene;
class Text;
struct TrafficCounts;

// The network overlay for players and testers: ping, jitter, loss, bytes in and out per
// second and the server's tick rate, sampled once a second from what the counting transport
// saw. A key shows and hides it; the last minutes of samples export to JSON for bug reports.
class NetworkOverlay : public Component {
 public:
  static constexpr std::size_t kKeptSeconds = 300;

  struct Sample {
    double time = 0.0;         // seconds since start
    double pingMs = 0.0;       // round trip
    double jitterMs = 0.0;     // change of the round trip since the last sample
    std::uint64_t bytesIn = 0, bytesOut = 0;    // during this second
    std::uint64_t framesIn = 0, framesOut = 0;  // during this second
    std::uint64_t errors = 0;                   // transport errors during this second
    double serverTicks = 0.0;  // distinct server batch times seen during this second
  };

  std::shared_ptr<const TrafficCounts> traffic;
  Ref<GameObject> panel;
  Ref<Text> text;

  const std::deque<Sample>& samples() const { return samples_; }
  void Toggle();
  bool shown() const;
  // Writes the kept samples as JSON; false with the reason when the file cannot be written.
  bool Export(const std::filesystem::path& file, std::string* error) const;
  std::string ToJson() const;
  // Where the export key writes: the configuration folder, named by the time.
  static std::filesystem::path ExportFile(double now);

  static NetworkOverlay& Create(Scene& scene, std::shared_ptr<const TrafficCounts> traffic);

 protected:
  void Update() override;

 private:
  void TakeSample(double now);
  std::string Describe() const;

  std::deque<Sample> samples_;
  double nextAt_ = 1.0;
  double lastPingMs_ = -1.0;
  std::uint64_t lastBytesIn_ = 0, lastBytesOut_ = 0, lastFramesIn_ = 0, lastFramesOut_ = 0, lastErrors_ = 0;
  double lastServerStamp_ = 0.0;
  std::uint64_t stampsThisSecond_ = 0;
};

}  // namespace tessera
