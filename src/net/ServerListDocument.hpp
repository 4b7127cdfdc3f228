#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ServerInfo.hpp"

namespace tessera {

// The server list as the web host serves it: {"server": [{"name", "ip", "port", "restriction"}]},
// every value a JSON string. The document comes from outside and is checked as such:
// - the body is capped, nesting is shallow, and anything but a JSON object with a "server" array
//   fails the whole parse (the caller keeps the list it had);
// - an element that is not an object, or whose "ip" is missing, empty, too long or not a host
//   name or address, is skipped: there is nothing to connect to and the ip keys preferences;
// - a missing or non-text "name" shows the ip instead; "port" is kept as text (its number is
//   read where it is used); a JSON number is accepted for "port" and "restriction" as its text;
// - "restriction" that is not a decimal int32 reads as 0.
class ServerListDocument {
 public:
  static constexpr std::size_t kMaxBytes = 256 * 1024;
  static constexpr std::size_t kMaxDepth = 8;
  static constexpr std::size_t kMaxServers = 256;
  static constexpr std::size_t kMaxNameLength = 64;
  static constexpr std::size_t kMaxIpLength = 253;
  static constexpr std::size_t kMaxPortLength = 16;

  struct Result {
    std::optional<std::vector<ServerInfo>> servers;  // empty optional: keep the current list
    std::string error;                               // why the document was refused
    std::size_t skipped = 0;                         // elements left out
  };

  static Result Parse(std::string_view body);
  static std::string Write(const std::vector<ServerInfo>& servers);

  // The "restriction" rule: a decimal int32 as text (surrounding blanks and a sign allowed),
  // else 0.
  static int ParseRestriction(std::string_view text);
  static bool IsValidHost(std::string_view ip);
  // The selection after a download: kept when listed, else the first server's ip; unchanged for
  // an empty list.
  static std::string ChooseSelected(const std::vector<ServerInfo>& servers,
                                    const std::string& selected);
};

}  // namespace tessera
