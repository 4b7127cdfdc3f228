#pragma once

#include <cstdint>
#include <string_view>

namespace tessera {

// The 32-bit name hash that keys catalogues and forms message and call ids: start at 23 and
// for every UTF-16 code unit c of the text set h = h * 31 + c, wrapping; read as signed.
// The text is UTF-8; characters outside the BMP count as their two surrogate units.
std::int32_t GetStableHashCode(std::string_view utf8);

}  // namespace tessera
