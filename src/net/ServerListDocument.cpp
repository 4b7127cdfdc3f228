/*
 * Turns a downloaded server list into ServerInfo entries and writes such entries back as JSON.
 * Parse goes from cheap checks to costly ones: size, nesting, syntax, shape. A failure in these
 * sets `error` and leaves `servers` without a value, while a bad element only adds to `skipped`.
 * The functions share no state, so they can be called in any order.
 */
#include "net/ServerListDocument.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>

namespace tessera {
namespace {

using nlohmann::json;

// nlohmann's parser nests without limit; a cheap scan keeps hostile nesting out.
bool nestingWithin(std::string_view text, std::size_t maxDepth) {
  // Counts brackets open outside strings: with a limit of 8 the ninth open one fails. Mismatched
  // pairs such as "[}" pass here and are left to the parser.
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth > 0 test above keeps a stray closing bracket from wrapping the unsigned count
      // round to a huge value.
      --depth;
    }
  }
  return true;
}

// The text of a field: a JSON string as is, an integer as its decimal form, else nothing.
std::optional<std::string> fieldText(const json& entry, const char* key) {
  const auto it = entry.find(key);
  if (it == entry.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // The number 7777 becomes "7777"; a fraction such as 7777.0 is no integer and counts as absent.
  if (it->is_number_integer()) return it->dump();
  return std::nullopt;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::optional<ServerInfo> readServer(const json& entry) {
  if (!entry.is_object()) return std::nullopt;
  ServerInfo info;
  const auto ip = fieldText(entry, "ip");
  if (!ip || !ServerListDocument::IsValidHost(*ip)) return std::nullopt;
  info.ip = *ip;
  const auto name = fieldText(entry, "name");
  // A name over the limit, counted in bytes, is replaced by the ip and not cut, so no multi-byte
  // character is split.
  info.name = name && !name->empty() && name->size() <= ServerListDocument::kMaxNameLength ? *name
                                                                                            : info.ip;
  const auto port = fieldText(entry, "port");
  // A port text that is too long stays empty, which PortNumber reads as 0; the server itself
  // remains in the list.
  if (port && port->size() <= ServerListDocument::kMaxPortLength) info.port = *port;
  const auto restriction = fieldText(entry, "restriction");
  info.restriction = restriction ? ServerListDocument::ParseRestriction(*restriction) : 0;
  return info;
}

}  // namespace

ServerListDocument::Result ServerListDocument::Parse(std::string_view body) {
  Result result;
  if (body.size() > kMaxBytes) {
    result.error = "server list larger than " + std::to_string(kMaxBytes) + " bytes";
    return result;
  }
  if (!nestingWithin(body, kMaxDepth)) {
    result.error = "server list nested too deeply";
    return result;
  }
  // Without exceptions a syntax error yields a discarded value, which is no object, so the next
  // test catches it as well.
  const json document = json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) {
    result.error = "server list is not a JSON object";
    return result;
  }
  const auto list = document.find("server");
  if (list == document.end() || !list->is_array()) {
    result.error = "server list has no \"server\" array";
    return result;
  }
  std::vector<ServerInfo> servers;
  for (const json& entry : *list) {
    // The cap counts accepted servers only. Once 256 are in, the remaining elements are not read
    // and count as skipped.
    auto info = servers.size() < kMaxServers ? readServer(entry) : std::nullopt;
    if (info) servers.push_back(std::move(*info));
    else ++result.skipped;
  }
  // Set even when no server was accepted: an empty list is a valid result, unlike a refused
  // document.
  result.servers = std::move(servers);
  return result;
}

std::string ServerListDocument::Write(const std::vector<ServerInfo>& servers) {
  json list = json::array();
  for (const ServerInfo& s : servers) {
    list.push_back({{"name", s.name},
                    {"ip", s.ip},
                    {"port", s.port},
                    {"restriction", std::to_string(s.restriction)}});
  }
  // dump() throws when a string is not valid UTF-8, so callers must pass text that is.
  return json{{"server", std::move(list)}}.dump();
}

int ServerListDocument::ParseRestriction(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but no plus, so the plus is removed by hand: " +2 " gives 2. The
  // inner test stops "+-5" from passing as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return 0;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An overflow also ends here: 2147483648 does not fit an int32 and gives 0.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return 0;
  return value;
}

// Checks length and characters only, not whether the host exists. The colon admits IPv6 addresses;
// blanks, slashes and brackets are refused.
bool ServerListDocument::IsValidHost(std::string_view ip) {
  if (ip.empty() || ip.size() > kMaxIpLength) return false;
  for (char c : ip) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string ServerListDocument::ChooseSelected(const std::vector<ServerInfo>& servers,
                                               const std::string& selected) {
  if (servers.empty()) return selected;
  for (const ServerInfo& s : servers) {
    if (s.ip == selected) return selected;
  }
  return servers.front().ip;
}

}  // namespace tessera
