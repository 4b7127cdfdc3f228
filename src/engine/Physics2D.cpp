/*
 * Keeps the registered colliders of one game, answers ray and point queries by scanning them, and
 * tracks which triggers touch what. Each pass of the Receive stage finds the touching pairs anew,
 * compares them with the previous pass by their serial numbers, and sends Exit, then Enter, then
 * Stay. The new contact set is stored before a listener is called, so a callback that unregisters
 * a collider changes the stored set while the pass walks its own lists. Registration order decides
 * query ties, callback order and which of two triggers owns their contact.
 */
#include "engine/Physics2D.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/Collider2D.hpp"
#include "engine/GameObject.hpp"
#include "engine/TriggerListener2D.hpp"

namespace tessera {

Physics2D::Physics2D(Game& game) : game_(game) {
  stage_ = game_.AddStage(Game::Stage::Receive, [this] { UpdateTriggers(); });
}

Physics2D::~Physics2D() {
  // The stage callback captures this object, so it is removed before the object goes; the
  // colliders then lose their pointer back to it.
  game_.RemoveStage(stage_);
  for (Collider2D* c : colliders_) c->physics_ = nullptr;
}

Physics2D& Physics2D::of(Game& game) {
  if (Physics2D* existing = game.findService<Physics2D>()) return *existing;
  return game.emplaceService<Physics2D>(game);
}

void Physics2D::Register(Collider2D& collider) {
  if (collider.physics_ == this) return;
  collider.physics_ = this;
  // A collider that registers again gets a fresh serial and goes to the end of the order, so a
  // contact noted under its old serial can't match it.
  collider.serial_ = nextSerial_++;
  colliders_.push_back(&collider);
}

void Physics2D::Forget(Collider2D& collider) {
  std::erase(colliders_, &collider);
  // The key goes together with its contact, which keeps both containers in step and makes
  // stillPaired() fail for contacts that a running pass has yet to report.
  std::erase_if(contacts_, [&](const Contact& c) {
    if (c.a != &collider && c.b != &collider) return false;
    contactKeys_.erase({c.serialA, c.serialB});
    return true;
  });
  collider.physics_ = nullptr;
}

void Physics2D::Unregister(Collider2D& collider) {
  // Copied out first because Forget() erases these contacts. The Exit calls come last, when
  // InContact() already reports the pair as parted.
  std::vector<Contact> ended;
  for (const Contact& c : contacts_) {
    if (c.a == &collider || c.b == &collider) ended.push_back(c);
  }
  Forget(collider);
  // Both colliders still exist here (this runs from OnDisable), so listeners can read them.
  for (const Contact& c : ended) sendBoth(Event::Exit, c);
}

// Filters queries only; trigger contacts look at neither the layer mask nor queriesHitTriggers.
bool Physics2D::accepts(const Collider2D& c, std::uint32_t layerMask) const {
  return (c.layerBit() & layerMask) != 0 && (queriesHitTriggers || !c.isTrigger);
}

std::size_t Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::span<RaycastHit2D> results,
                               std::uint32_t layerMask) const {
  // Written as a negated comparison so that a NaN distance is refused along with negative ones.
  if (results.empty() || !(distance >= 0.0f)) return 0;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return 0;
  if (!std::isfinite(direction.x) || !std::isfinite(direction.y)) return 0;
  // With a unit direction, distance is measured in world units: direction (0, 5) and distance 2
  // reach 2 units up, not 10.
  Vector2 unit = direction.normalized();
  if (unit == Vector2::zero()) return 0;
  std::vector<RaycastHit2D> hits;
  for (Collider2D* c : colliders_) {
    if (!accepts(*c, layerMask)) continue;
    if (auto hit = c->IntersectRay(origin, unit, distance)) hits.push_back(*hit);
  }
  // All hits are gathered and sorted before the cut to the caller's span, since colliders are
  // visited in registration order and a later one may be nearer.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
  std::size_t n = std::min(hits.size(), results.size());
  std::copy_n(hits.begin(), n, results.begin());
  return n;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask) const {
  for (Collider2D* c : colliders_) {
    if (accepts(*c, layerMask) && c->OverlapPoint(point)) return c;
  }
  return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, std::uint32_t layerMask) const {
  std::vector<Collider2D*> out;
  for (Collider2D* c : colliders_) {
    if (accepts(*c, layerMask) && c->OverlapPoint(point)) out.push_back(c);
  }
  return out;
}

// Two static colliders make no contact, nor do two colliders on the same object.
bool Physics2D::mayTouch(const Collider2D& trigger, const Collider2D& other) {
  if (&trigger.gameObject() == &other.gameObject()) return false;
  return !(trigger.isStatic && other.isStatic);
}

// A key holds the owning trigger's serial first, and the caller may pass the pair either way
// round, so both orders are tried.
bool Physics2D::InContact(const Collider2D& a, const Collider2D& b) const {
  return contactKeys_.contains({a.serial_, b.serial_}) || contactKeys_.contains({b.serial_, a.serial_});
}

namespace {

// Broad phase of the trigger evaluation: colliders bucketed by square cells of this size, so a
// trigger only meets what stands near it. Colliders that span too many buckets (large zones) or
// stand nowhere sensible are checked against everything instead.
constexpr float kBucketSize = 4.0f;
constexpr std::int64_t kMaxBucketsPerCollider = 64;

struct BucketRange {
  std::int64_t x0, y0, x1, y1;
  bool ok;
};

// Gives the inclusive cell range a rectangle covers: x from -1 to 9 becomes cells -1 to 2. The
// limit of 1e9 per coordinate keeps the casts valid, the cell count within 64 bits and each
// coordinate within the 32 bits bucketKey() has for it.
BucketRange bucketsOf(const Rect& r) {
  const double lo[2] = {std::floor(r.xMin() / kBucketSize), std::floor(r.yMin() / kBucketSize)};
  const double hi[2] = {std::floor(r.xMax() / kBucketSize), std::floor(r.yMax() / kBucketSize)};
  for (int i = 0; i < 2; ++i) {
    if (!std::isfinite(lo[i]) || !std::isfinite(hi[i]) || std::fabs(lo[i]) > 1e9 || std::fabs(hi[i]) > 1e9) {
      return {0, 0, 0, 0, false};
    }
  }
  BucketRange b{static_cast<std::int64_t>(lo[0]), static_cast<std::int64_t>(lo[1]), static_cast<std::int64_t>(hi[0]),
                static_cast<std::int64_t>(hi[1]), true};
  b.ok = (b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1) <= kMaxBucketsPerCollider;
  return b;
}

std::uint64_t bucketKey(std::int64_t x, std::int64_t y) {
  // Narrowing y to 32 bits stops the sign bits of a negative y from spilling into the half that
  // holds x.
  return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint32_t>(y);
}

}  // namespace

void Physics2D::UpdateTriggers() {
  const std::size_t n = colliders_.size();
  std::vector<Rect> bounds(n);
  std::vector<BucketRange> ranges(n);
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> buckets;
  std::vector<std::size_t> everywhere;  // oversized or unplaceable: candidates of every trigger
  for (std::size_t i = 0; i < n; ++i) {
    bounds[i] = colliders_[i]->bounds();
    ranges[i] = bucketsOf(bounds[i]);
    if (!ranges[i].ok) {
      everywhere.push_back(i);
      continue;
    }
    for (std::int64_t x = ranges[i].x0; x <= ranges[i].x1; ++x) {
      for (std::int64_t y = ranges[i].y0; y <= ranges[i].y1; ++y) buckets[bucketKey(x, y)].push_back(i);
    }
  }

  std::vector<Contact> now;
  std::vector<Contact> entered;
  std::vector<Contact> stayed;
  decltype(contactKeys_) keys;
  std::vector<std::size_t> candidates;
  // Holds the last trigger that listed each collider, so one sharing several cells with a trigger
  // is listed once and nothing needs clearing between triggers.
  std::vector<std::size_t> seenBy(n, SIZE_MAX);
  for (std::size_t ti = 0; ti < n; ++ti) {
    Collider2D* t = colliders_[ti];
    if (!t->isTrigger) continue;
    candidates.clear();
    auto consider = [&](std::size_t j) {
      if (seenBy[j] != ti) {
        seenBy[j] = ti;
        candidates.push_back(j);
      }
    };
    if (!ranges[ti].ok) {
      for (std::size_t j = 0; j < n; ++j) consider(j);
    } else {
      for (std::size_t j : everywhere) consider(j);
      for (std::int64_t x = ranges[ti].x0; x <= ranges[ti].x1; ++x) {
        for (std::int64_t y = ranges[ti].y0; y <= ranges[ti].y1; ++y) {
          auto it = buckets.find(bucketKey(x, y));
          if (it != buckets.end()) for (std::size_t j : it->second) consider(j);
        }
      }
    }
    // Registration order, so that callbacks come in the same order whatever the buckets.
    std::sort(candidates.begin(), candidates.end());
    for (std::size_t oj : candidates) {
      Collider2D* o = colliders_[oj];
      // A pair of triggers is one contact, kept under the earlier registered one.
      if (o == t || (o->isTrigger && o->serial_ < t->serial_) || !mayTouch(*t, *o)) continue;
      // The cheap bounds test comes first and spares most distant pairs the exact shape test.
      if (!bounds[ti].Overlaps(bounds[oj]) || !t->Overlaps(*o)) continue;
      Contact c{t, o, t->serial_, o->serial_};
      now.push_back(c);
      keys.insert({c.serialA, c.serialB});
      (contactKeys_.contains({c.serialA, c.serialB}) ? stayed : entered).push_back(c);
    }
  }
  std::vector<Contact> exited;
  for (const Contact& c : contacts_) {
    if (!keys.contains({c.serialA, c.serialB})) exited.push_back(c);
  }
  // Stored before the callbacks, so that InContact() already gives this pass's answer inside them.
  contacts_ = std::move(now);
  contactKeys_ = std::move(keys);
  // Callbacks may switch colliders off, which ends their contacts at once; skip those.
  for (const Contact& c : exited) sendBoth(Event::Exit, c);
  for (const Contact& c : entered) {
    if (stillPaired(c)) sendBoth(Event::Enter, c);
  }
  for (const Contact& c : stayed) {
    if (stillPaired(c)) sendBoth(Event::Stay, c);
  }
}

bool Physics2D::stillPaired(const Contact& c) const { return contactKeys_.contains({c.serialA, c.serialB}); }

void Physics2D::sendBoth(Event event, const Contact& c) {
  send(event, *c.a, *c.b);
  send(event, *c.b, *c.a);
}

void Physics2D::send(Event event, Collider2D& self, Collider2D& other) {
  for (TriggerListener2D* l : self.gameObject().GetComponents<TriggerListener2D>()) {
    // The listener type doesn't expose the enabled flag, so the cast reaches the component behind
    // it; disabled listeners hear nothing.
    auto* component = dynamic_cast<Component*>(l);
    if (component == nullptr || !component->enabled()) continue;
    switch (event) {
      case Event::Enter: l->OnTriggerEnter2D(other); break;
      case Event::Stay: l->OnTriggerStay2D(other); break;
      case Event::Exit: l->OnTriggerExit2D(other); break;
    }
  }
}

}  // namespace tessera
