/*
 * Samples the client's connection once a second and keeps the figures for a small panel and a JSON
 * export. Each Update counts changes of the server's time stamp, takes a sample when one is due,
 * and only then looks at the two keys, so an export includes a sample taken in the same frame.
 * TakeSample turns running totals into amounts per sample; Describe shows the newest one, while
 * ToJson walks them all. Sampling goes on while the panel is hidden, so the history is there when
 * it is wanted.
 */
#include "ui/NetworkOverlay.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

#include "engine/CanvasGroup.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Preferences.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkConnection.hpp"
#include "ui/CountingClientTransport.hpp"
#include "ui/KeyBindings.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"
#include "player/Player.hpp"

namespace tessera {

void NetworkOverlay::Toggle() {
  if (GameObject* p = panel.get()) p->SetActive(!p->activeSelf());
}

bool NetworkOverlay::shown() const {
  const GameObject* p = panel.get();
  return p != nullptr && p->activeSelf();
}

void NetworkOverlay::Update() {
  Game& g = game();
  NetworkClient& client = NetworkClient::Of(g);
  // Counts at most one new stamp per call: several that arrive between two calls show up as a
  // single change.
  if (const NetworkConnection* c = client.connection(); c != nullptr && c->remoteTimeStamp() != lastServerStamp_) {
    lastServerStamp_ = c->remoteTimeStamp();
    ++stampsThisSecond_;
  }
  const double now = g.clock().unscaledTime();
  if (now >= nextAt_) {
    // Counted from now, not from the old deadline, so a stall of five seconds gives one sample
    // instead of a burst of five.
    nextAt_ = now + 1.0;
    TakeSample(now);
    if (Text* t = text.get(); t != nullptr && shown()) t->text = Describe();
  }
  const KeyBindings& keys = KeyBindings::of(g);
  if (keys.Pressed(g, KeyBindings::Action::NetworkOverlay)) Toggle();
  if (keys.Pressed(g, KeyBindings::Action::ExportNetwork)) {
    std::string error;
    const auto file = ExportFile(now);
    const bool ok = Export(file, &error);
    if (Player* me = Player::localPlayer()) {
      me->ShowSoftPopupMini(ok ? "Network figures saved to " + file.string() : error,
                            ok ? Color::white() : UISkin::of(g).colors().error);
    }
    g.log().infof("Network figures export: {}", ok ? file.string() : error);
  }
}

void NetworkOverlay::TakeSample(double now) {
  Sample s;
  s.time = now;
  s.pingMs = NetworkClient::Of(game()).networkTime().rtt() * 1000.0;
  // The first sample has no predecessor (lastPingMs_ starts at -1), so its jitter is 0; after that
  // 40 ms followed by 52 ms gives 12.
  s.jitterMs = lastPingMs_ < 0.0 ? 0.0 : std::fabs(s.pingMs - lastPingMs_);
  lastPingMs_ = s.pingMs;
  // The counters hold running totals, so the amount for this sample is the difference from the
  // last one: 5000 then 6200 bytes gives 1200. The differences are stored unsigned and rely on
  // totals that do not fall. Without a counter the figures stay 0.
  if (traffic) {
    s.bytesIn = traffic->bytesIn - lastBytesIn_;
    s.bytesOut = traffic->bytesOut - lastBytesOut_;
    s.framesIn = traffic->framesIn - lastFramesIn_;
    s.framesOut = traffic->framesOut - lastFramesOut_;
    s.errors = traffic->errors - lastErrors_;
    lastBytesIn_ = traffic->bytesIn;
    lastBytesOut_ = traffic->bytesOut;
    lastFramesIn_ = traffic->framesIn;
    lastFramesOut_ = traffic->framesOut;
    lastErrors_ = traffic->errors;
  }
  s.serverTicks = static_cast<double>(stampsThisSecond_);
  stampsThisSecond_ = 0;
  samples_.push_back(s);
  while (samples_.size() > kKeptSeconds) samples_.pop_front();
}

std::string NetworkOverlay::Describe() const {
  if (samples_.empty()) return "measuring...";
  const Sample& s = samples_.back();
  auto kb = [](std::uint64_t bytes) {
    // 102.4 bytes are a tenth of a kilobyte of 1024, so 1536 bytes become 15 tenths and print as
    // 1.5 KB/s.
    const auto tenths = static_cast<long long>(std::llround(static_cast<double>(bytes) / 102.4));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " KB/s";
  };
  return "ping " + std::to_string(std::llround(s.pingMs)) + " ms   jitter " + std::to_string(std::llround(s.jitterMs)) +
         " ms\nloss 0 % (reliable stream), errors " + std::to_string(s.errors) + "\nin " + kb(s.bytesIn) + " (" +
         std::to_string(s.framesIn) + " batches)   out " + kb(s.bytesOut) + "\nserver ticks seen " +
         std::to_string(std::llround(s.serverTicks)) + " /s";
}

std::string NetworkOverlay::ToJson() const {
  nlohmann::json doc;
  doc["kind"] = "tessera-network-figures";
  doc["secondsKept"] = kKeptSeconds;
  nlohmann::json rows = nlohmann::json::array();
  for (const Sample& s : samples_) {
    rows.push_back({{"time", s.time},
                    {"pingMs", s.pingMs},
                    {"jitterMs", s.jitterMs},
                    {"lossPercent", 0.0},
                    {"bytesInPerSecond", s.bytesIn},
                    {"bytesOutPerSecond", s.bytesOut},
                    {"batchesInPerSecond", s.framesIn},
                    {"batchesOutPerSecond", s.framesOut},
                    {"errors", s.errors},
                    {"serverTicksPerSecond", s.serverTicks}});
  }
  doc["samples"] = std::move(rows);
  return doc.dump(1);
}

bool NetworkOverlay::Export(const std::filesystem::path& file, std::string* error) const {
  // A folder that cannot be made is not reported here; opening the file then fails and the check
  // below catches it.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::trunc);
  out << ToJson() << '\n';
  // Closing flushes what is still buffered, so a failure to write the last bytes also shows in the
  // stream's state.
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

std::filesystem::path NetworkOverlay::ExportFile(double now) {
  // Whole milliseconds, cut off and not rounded: 12.3456 seconds gives network-12345.json.
  return Preferences::ConfigFolder() / ("network-" + std::to_string(static_cast<long long>(now * 1000.0)) + ".json");
}

NetworkOverlay& NetworkOverlay::Create(Scene& scene, std::shared_ptr<const TrafficCounts> traffic) {
  const UISkin& skin = UISkin::of(scene.game());
  GameObject& root = scene.CreateObject("NetworkOverlay");
  // The component sits on the root and the window is its child, so hiding the window leaves Update
  // running and the key can show it again.
  auto& overlay = root.AddComponent<NetworkOverlay>();
  overlay.traffic = std::move(traffic);
  GameObject& w = skin.Window(scene, "Panel", {0, 0, 330, 84}, "", &root.transform());
  auto& anchor = w.AddComponent<UIAnchor>();
  anchor.pivot = {0.0f, 0.5f};
  anchor.offset = {8.0f, 0.0f};
  w.AddComponent<CanvasGroup>().blocksPointer = false;
  overlay.text = Ref<Text>(&skin.Label(scene, w.transform(), "Figures", {10, 6, 310, 72}, "measuring...",
                                       UISkin::kFontSmall, TextAlign::UpperLeft));
  overlay.panel = Ref<GameObject>(&w);
  w.SetActive(false);
  return overlay;
}

}  // namespace tessera
