#pragma once

#include <string>
#include <string_view>

namespace tessera {

// A new random GUID text, 8-4-4-4-12 lower-case hex digits (version 4). It draws on the
// operating system's entropy rather than a Game's seeded source, so ids made after a restart
// never repeat the ones of the previous run.
std::string NewGuid();

// Whether the text has the 8-4-4-4-12 hex form (either case).
bool IsGuid(std::string_view text);

}  // namespace tessera
