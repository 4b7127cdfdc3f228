// Any bytes as a settings file: accepted, or refused with SettingsError.
// fuzz-links: tessera_server
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "server/ServerSettings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto json = nlohmann::json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  tessera::ServerSettings settings;
  try {
    settings.apply(json, "fuzz.json");
    (void)settings.problem();
  } catch (const tessera::SettingsError&) {
  }
  return 0;
}
