/*
 * Moves a scene name, an operation and a flag over the wire in one fixed order, which Write and
 * Read must share because neither of them names the fields it handles.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/SceneOperation.hpp"
#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: a scene to load.
struct SceneMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.SceneMessage";
  std::string sceneName{};
  // Value-initialised to 0, which is Normal.
  SceneOperation sceneOperation{};
  bool customHandling{};

  void Write(NetworkWriter& w) const {
    w.WriteString(sceneName);
    w.Write(sceneOperation);
    w.WriteBool(customHandling);
  }
  static SceneMessage Read(NetworkReader& r) {
    SceneMessage m;
    m.sceneName = r.ReadString();
    m.sceneOperation = r.Read<SceneOperation>();
    m.customHandling = r.ReadBool();
    return m;
  }
};

}  // namespace tessera
