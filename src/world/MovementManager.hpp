#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"
#include "netcode/NetworkBehaviour.hpp"

namespace tessera {

class Entity;

// Turns the server's sparse cell-by-cell updates into smooth motion on a client: walks toward
// the pending position at the entity's speed, chains into the next one with the unspent
// budget, snaps when it has fallen more than 1.1 units behind, and keeps a facing.
class MovementManager : public NetworkBehaviour {
 public:
  MovementManager();

  // Farther than this from where it should walk from or to, the entity is placed there. The
  // server's paths step to 4-neighbours (1 unit), so a step is always walked.
  static constexpr float kSnapDistance = 1.1f;

  // Replicated.
  Vector2 nextPosition() const { return nextPosition_.get(); }
  void setNextPosition(Vector2 p) { nextPosition_.set(p); }
  Vector2 actualDestination() const { return actualDestination_.get(); }
  void setActualDestination(Vector2 p) { actualDestination_.set(p); }

  Ref<Entity> entity;
  std::deque<Vector2> nextPositionQueue;
  Vector2 nextPositionClient;
  Vector2 actualDestinationClient;
  Vector2 direction = Vector2::down();
  bool onCase = true;
  bool pathInProgress = false;
  Vector2 nextDestination;
  std::int32_t distanceToStop = 0;
  std::int32_t nextDistanceToStop = 0;

  bool IsMoving() const { return pathInProgress; }
  void ResetMovement() { setNextPosition(Vector2::zero()); }
  void FinishAndResetMovement() { setActualDestination(nextPosition_.get()); }
  void ResetDestination();
  // Server: teleports the entity and tells the observers with RpcWrap.
  void Warp(Vector2 position);
  // Client: the teleport as it arrives.
  void RpcWrap(Vector2 position);
  static bool RegisterRemoteCalls();

  // Client hooks of the replicated positions.
  void OnNextPositionhanged(Vector2 oldValue, Vector2 newValue);
  void OnDestinationChanged(Vector2 oldValue, Vector2 newValue);

  // One frame of the client's interpolation.
  void ClientStep(float deltaSeconds);

 protected:
  void Start() override;
  void Update() override;

 private:
  Vector2 position() const;
  void place(Vector2 p);
  Vector2 sane(Vector2 received, std::string_view field) const;
  void takeUpPending();
  void walk(float budget);
  float finishLeg(Vector2 from, float budget);  // returns the budget left
  void endLeg();
  void faceTarget();

  SyncLevel syncLevel_{this};
  SyncVar<Vector2> nextPosition_{this};
  SyncVar<Vector2> actualDestination_{this};
};

}  // namespace tessera
