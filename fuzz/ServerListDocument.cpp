// The server list arrives from the web host: any body must parse or fail cleanly, and whatever is
// kept must obey the field rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/ServerListDocument.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessera::ServerListDocument;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto result = ServerListDocument::Parse(body);
  if (!result.servers) return 0;
  if (result.servers->size() > ServerListDocument::kMaxServers) std::abort();
  for (const auto& server : *result.servers) {
    if (!ServerListDocument::IsValidHost(server.ip)) std::abort();
    if (server.name.empty() || server.port.size() > ServerListDocument::kMaxPortLength) std::abort();
    server.PortNumber();
  }
  // What is kept writes out and reads back the same.
  if (ServerListDocument::Parse(ServerListDocument::Write(*result.servers)).servers != result.servers) {
    std::abort();
  }
  return 0;
}
