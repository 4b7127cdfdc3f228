/*
 * Reads an object's properties by type: each method looks up the key and returns the caller's
 * fallback when the key is missing or holds another type.
 */
#include "server/MapPoint.hpp"

namespace tessera {

std::string MapPoint::text(std::string_view key, std::string_view fallback) const {
  auto it = properties.find(key);
  if (it != properties.end()) {
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  }
  return std::string(fallback);
}

std::int64_t MapPoint::integer(std::string_view key, std::int64_t fallback) const {
  auto it = properties.find(key);
  if (it != properties.end()) {
    if (const auto* v = std::get_if<std::int64_t>(&it->second)) return *v;
  }
  return fallback;
}

double MapPoint::number(std::string_view key, double fallback) const {
  auto it = properties.find(key);
  if (it == properties.end()) return fallback;
  if (const auto* v = std::get_if<double>(&it->second)) return *v;
  // Integers widen to a number here, but integer() does not convert the other way: a property
  // stored as the double 2.0 gives integer()'s fallback.
  if (const auto* i = std::get_if<std::int64_t>(&it->second)) return static_cast<double>(*i);
  return fallback;
}

}  // namespace tessera
