#include "world/MovementManager.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "world/Entity.hpp"
#include "world/GridManager.hpp"
#include "world/SpawnOnMove.hpp"
#include "world/Utils.hpp"

namespace tessera {

namespace {
bool none(Vector2 v) { return Mathf::PositionsEqual(v, Vector2::zero()); }
bool beyondSnap(Vector2 a, Vector2 b) { return Vector2::Distance(a, b) > MovementManager::kSnapDistance; }
// Unit vector from a toward b; zero when they coincide.
Vector2 toward(Vector2 a, Vector2 b) { return Mathf::PositionsEqual(a, b) ? Vector2::zero() : (b - a).normalized(); }
}  // namespace

MovementManager::MovementManager() {
  static const bool registered = RegisterRemoteCalls();
  (void)registered;
  nextPosition_.onChange([this](const Vector2& o, const Vector2& n) { OnNextPositionhanged(o, n); });
  actualDestination_.onChange([this](const Vector2& o, const Vector2& n) { OnDestinationChanged(o, n); });
}

bool MovementManager::RegisterRemoteCalls() {
  return RemoteCallRegistry::RegisterClientRpc("MovementManager", "RpcWrap", &MovementManager::RpcWrap);
}

void MovementManager::Start() {
  if (!entity) entity = Ref<Entity>(GetComponent<Entity>());
}

void MovementManager::Update() {
  if (!game().serverActive()) ClientStep(game().clock().deltaTime());
}

Vector2 MovementManager::position() const { return transform().position().xy(); }
void MovementManager::place(Vector2 p) { transform().setPosition(Vector3(p.x, p.y, 0.0f)); }

void MovementManager::ResetDestination() {
  setNextPosition(Vector2::zero());
  nextDestination = Vector2::zero();
  setActualDestination(Vector2::zero());
  actualDestinationClient = Vector2::zero();
  nextPositionClient = Vector2::zero();
  nextPositionQueue.clear();
  distanceToStop = 0;
  pathInProgress = false;
}

void MovementManager::Warp(Vector2 position) {
  place(position);
  SendClientRpc("MovementManager", "RpcWrap", position);
}

void MovementManager::RpcWrap(Vector2 position) {
  ResetDestination();
  place(position);
}

// A position the server could not have meant (not finite) stands for none, so that nothing
// walks toward it.
Vector2 MovementManager::sane(Vector2 received, std::string_view field) const {
  if (Utils::IsFinite(received)) return received;
  game().log().warnf("{} of {} is not a finite position; taken as none", field, gameObject().name());
  return Vector2::zero();
}

void MovementManager::OnNextPositionhanged(Vector2 /*oldValue*/, Vector2 newValue) {
  newValue = sane(newValue, "nextPosition");
  nextPositionQueue.push_back(newValue);
  if (nextPositionQueue.size() == 1) {
    nextPositionClient = nextPositionQueue.front();
    nextPositionQueue.pop_front();
  }
}

void MovementManager::OnDestinationChanged(Vector2 /*oldValue*/, Vector2 newValue) {
  newValue = sane(newValue, "actualDestination");
  // The replicated value is already stored; a direct call (host, tests) stores it here.
  actualDestination_.set(newValue);
  Entity* self = entity.get();
  if (self == nullptr || !self->isLocalPlayer() || none(newValue)) return;
  // A warrior walking at a target gets no marker: the target marker says enough.
  if (self->currentClassIndex() != 0 || self->target() == nullptr) {
    self->ShowIndicatorAt(GridManager::WorldToCellCenterClient(newValue));
  }
}

void MovementManager::ClientStep(float deltaSeconds) {
  pathInProgress = false;
  takeUpPending();
  if (!none(actualDestinationClient)) walk(entity ? entity->speed() * deltaSeconds : 0.0f);
  if (!pathInProgress) faceTarget();
}

void MovementManager::takeUpPending() {
  Vector2 p = position();
  if (none(actualDestinationClient) && !none(nextPositionClient)) {
    // Standing: walk to the pending position, or appear there when it is out of reach.
    if (beyondSnap(p, nextPositionClient)) {
      place(nextPositionClient);
      return;
    }
    actualDestinationClient = nextPositionClient;
  }
  if (!none(actualDestinationClient) && Mathf::PositionsEqual(p, actualDestinationClient)) {
    actualDestinationClient = Vector2::zero();
  }
  if (!none(actualDestinationClient) && beyondSnap(p, actualDestinationClient)) place(actualDestinationClient);
}

void MovementManager::walk(float budget) {
  Vector2 p = position();
  while (budget > 0.0f) {
    pathInProgress = true;
    Vector2 d = toward(p, actualDestinationClient);
    if (none(d)) {
      // Already at the leg's end (just snapped there): the leg is over, and the next frame
      // takes up what is pending, snap rule included. Facing nowhere would leave the sprite
      // without a direction, so the last one is kept.
      actualDestinationClient = Vector2::zero();
      onCase = true;
      return;
    }
    direction = d;
    Vector2 q = p + d * budget;
    if (Mathf::PositionsEqual(toward(q, actualDestinationClient), d)) {
      // Still short of the leg's end.
      onCase = false;
      budget = 0.0f;
      place(q);
    } else {
      budget = finishLeg(p, budget);
    }
    p = position();
  }
}

float MovementManager::finishLeg(Vector2 p, float budget) {
  Vector2 a = actualDestinationClient;
  onCase = true;
  if (none(nextPositionClient) || Mathf::PositionsEqual(nextPositionClient, a)) {
    actualDestinationClient = Vector2::zero();
    budget = 0.0f;
  } else {
    // What is left of this frame's walk carries into the next leg, so the speed holds.
    actualDestinationClient = nextPositionClient;
    budget -= Vector2::Distance(p, a);
  }
  endLeg();
  place(a);
  return budget;
}

void MovementManager::endLeg() {
  if (!nextPositionQueue.empty()) {
    nextPositionClient = nextPositionQueue.front();
    nextPositionQueue.pop_front();
  }
  if (auto* footprints = gameObject().GetComponentInChildren<SpawnOnMove>()) footprints->Spawn(direction);
}

void MovementManager::faceTarget() {
  Entity* self = entity.get();
  Entity* target = self != nullptr ? self->target() : nullptr;
  if (target != nullptr) direction = Utils::GetDirection(*self, *target);
}

}  // namespace tessera
