#pragma once

#include <string_view>

namespace tessera {

// Server-only and client-only operations check their side first. On the wrong side they log
//   [Server] function '<signature>' called when server was not active
//   [Client] function '<signature>' called when client was not active
// and the caller returns a neutral value. Both read the current Game.
bool RequireServer(std::string_view signature);
bool RequireClient(std::string_view signature);

}  // namespace tessera
