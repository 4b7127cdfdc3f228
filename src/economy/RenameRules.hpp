#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessera {

// What a new name must be, the same in the Scribe's window and on the server (which alone
// decides, and also checks the characters and that nobody has the name).
class RenameRules {
 public:
  static constexpr std::size_t kMinLength = 3;
  static constexpr std::size_t kMaxLength = 14;

  // A name the server gave (one with "#", or "Hero" and digits) is changed for free.
  static bool IsGivenName(std::string_view name);
  // "Bad name size" unless 3 to 14 long, else "".
  static std::string SizeProblem(std::string_view name);
};

}  // namespace tessera
