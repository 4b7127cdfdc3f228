#pragma once

namespace tessera {

class Game;

// The network time the world objects keep their timers in: the server's clock on a server, a
// client's estimate of it on a client, the Game's own clock with neither.
class NetworkNow {
 public:
  static double Of(Game& game);
};

}  // namespace tessera
