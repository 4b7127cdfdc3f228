#pragma once

#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "engine/Game.hpp"
#include "engine/RaycastHit2D.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Collider2D;

// The 2D queries of one Game over its enabled colliders, and its trigger contacts. Contacts
// are evaluated once per frame, at the start of the frame before the fixed updates, against
// where every collider stands then. No rigid-body dynamics: colliders move with their objects.
class Physics2D {
 public:
  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

  explicit Physics2D(Game& game);
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // The Game's physics, made on first use.
  static Physics2D& of(Game& game);

  // Whether queries report trigger colliders too.
  bool queriesHitTriggers = true;

  // Every collider on the ray from `origin` along `direction` (need not be unit) within
  // `distance`, nearest first, ties in registration order. Fills at most results.size() hits,
  // the nearest ones, and returns how many it wrote.
  std::size_t Raycast(Vector2 origin, Vector2 direction, float distance, std::span<RaycastHit2D> results,
                      std::uint32_t layerMask = kAllLayers) const;
  // The first collider (in registration order) containing the point, or nullptr.
  Collider2D* OverlapPoint(Vector2 point, std::uint32_t layerMask = kAllLayers) const;
  std::vector<Collider2D*> OverlapPointAll(Vector2 point, std::uint32_t layerMask = kAllLayers) const;

  // Compares every trigger with every other collider and sends enter, stay and exit. The frame
  // runs it; tests may call it directly.
  void UpdateTriggers();

  std::size_t colliderCount() const { return colliders_.size(); }
  std::size_t contactCount() const { return contacts_.size(); }
  bool InContact(const Collider2D& a, const Collider2D& b) const;

 private:
  friend class Collider2D;
  enum class Event { Enter, Stay, Exit };
  struct Contact {
    Collider2D* a;  // always a trigger
    Collider2D* b;
    std::uint64_t serialA;
    std::uint64_t serialB;
  };
  struct PairHash {
    std::size_t operator()(std::pair<std::uint64_t, std::uint64_t> p) const noexcept {
      return std::hash<std::uint64_t>{}(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
    }
  };

  void Register(Collider2D& collider);
  void Unregister(Collider2D& collider);  // ends its contacts with Exit
  void Forget(Collider2D& collider);      // drops it and its contacts without callbacks
  bool accepts(const Collider2D& c, std::uint32_t layerMask) const;
  static bool mayTouch(const Collider2D& trigger, const Collider2D& other);
  bool stillPaired(const Contact& c) const;
  static void send(Event event, Collider2D& self, Collider2D& other);
  static void sendBoth(Event event, const Contact& c);

  Game& game_;
  Game::StageId stage_ = 0;
  std::vector<Collider2D*> colliders_;  // registration order
  std::vector<Contact> contacts_;
  std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, PairHash> contactKeys_;
  std::uint64_t nextSerial_ = 1;
};

}  // namespace tessera
