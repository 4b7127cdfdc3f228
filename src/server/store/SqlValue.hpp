#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessera {

using Blob = std::vector<std::uint8_t>;

// One value travelling to or from SQL: NULL, an integer, a real, a text or bytes. Both backends
// read and write these and nothing else, so a store written once runs on either.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

// An argument of a statement. Each C++ type the stores pass has its own constructor, so a literal
// like 1 is not ambiguous between an integer and a real.
struct SqlArg {
  SqlValue value;

  SqlArg(std::nullptr_t) {}
  SqlArg(std::int64_t v) : value(v) {}
  SqlArg(std::int32_t v) : value(static_cast<std::int64_t>(v)) {}
  SqlArg(std::uint32_t v) : value(static_cast<std::int64_t>(v)) {}
  SqlArg(std::uint64_t v) : value(static_cast<std::int64_t>(v)) {}
  SqlArg(bool v) : value(static_cast<std::int64_t>(v ? 1 : 0)) {}
  SqlArg(double v) : value(v) {}
  SqlArg(std::string_view v) : value(std::string(v)) {}
  SqlArg(const char* v) : value(std::string(v)) {}
  SqlArg(const std::string& v) : value(v) {}
  SqlArg(Blob v) : value(std::move(v)) {}
};

}  // namespace tessera
