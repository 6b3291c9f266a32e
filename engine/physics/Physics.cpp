#include <algorithm>
#include <cmath>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/SharedSort.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(Rigidbody);
ENG_REGISTER_COMPONENT(BoxCollider);

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("velocity", &Rigidbody::velocity).Field("isKinematic", &Rigidbody::isKinematic);
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Field("isTrigger", &BoxCollider::isTrigger)
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size);
}

Vec3 Rigidbody::position() const { return transform().position(); }
void Rigidbody::SetPosition(Vec3 p) { transform().SetPosition(p); }
void Rigidbody::MovePosition(Vec3 p) { transform().SetPosition(p); }
void Rigidbody::OnAttached() { world().Get<PhysicsSystem>().MakeRoomForBody(); }
void Rigidbody::OnDetached() { world().Get<PhysicsSystem>().BodyGone(); }
void Rigidbody::OnEnabled() { world().Get<PhysicsSystem>().Add(this); }
void Rigidbody::OnDisabled() { world().Get<PhysicsSystem>().Remove(this); }

void Collider::OnAttached() { world().Get<PhysicsSystem>().MakeRoomForCollider(); }
void Collider::OnDetached() { world().Get<PhysicsSystem>().ColliderGone(); }
void Collider::OnEnabled() { world().Get<PhysicsSystem>().Add(this); }
void Collider::OnDisabled() { world().Get<PhysicsSystem>().Remove(this); }

namespace {
// r * (1, 0, 0), r * (0, 1, 0) and r * (0, 0, 1) as Quat::operator* works them out, with the
// products by 0 and 1 left out: the same values (at most the sign of a zero differs, and the
// bounds take their magnitudes), in a third of the work.
Vec3 RotatedX(const Quat& r) {
  const float ty = r.z * 2.0f, tz = -r.y * 2.0f;
  return {1 + (r.y * tz - r.z * ty), ty * r.w - r.x * tz, tz * r.w + r.x * ty};
}
Vec3 RotatedY(const Quat& r) {
  const float tx = -r.z * 2.0f, tz = r.x * 2.0f;
  return {tx * r.w + r.y * tz, 1 + (r.z * tx - r.x * tz), tz * r.w - r.y * tx};
}
Vec3 RotatedZ(const Quat& r) {
  const float tx = r.y * 2.0f, ty = -r.x * 2.0f;
  return {tx * r.w - r.z * ty, ty * r.w + r.z * tx, 1 + (r.x * ty - r.y * tx)};
}
}  // namespace

Box3 BoxCollider::bounds() const {
  const Transform& t = transform();
  bool same = chainLength_ >= 0 && center == cachedCenter_ && size == cachedSize_;
  int depth = 0;
  for (const Transform* at = &t; at && same; at = at->parent(), ++depth)
    same = depth < chainLength_ && chain_[depth] == at && chainVersions_[depth] == at->version();
  if (same && depth == chainLength_) return cached_;

  Vec3 c, h;
  Quat r;
  t.WorldPlacement(center, c, r, h);
  h = Scale(size * 0.5f, h);
  if (r.x == 0 && r.y == 0 && r.z == 0) {
    // Not turned (most of the track and a crowd far from the runner): the box's own half
    // sizes, the very values the rotated axes below give when the rotation is none.
    cached_ = {c, {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)}};
  } else {
    const Vec3 ax = RotatedX(r), ay = RotatedY(r), az = RotatedZ(r);
    Vec3 e{std::fabs(ax.x * h.x) + std::fabs(ay.x * h.y) + std::fabs(az.x * h.z),
           std::fabs(ax.y * h.x) + std::fabs(ay.y * h.y) + std::fabs(az.y * h.z),
           std::fabs(ax.z * h.x) + std::fabs(ay.z * h.y) + std::fabs(az.z * h.z)};
    cached_ = {c, e};
  }
  cachedCenter_ = center;
  cachedSize_ = size;
  chainLength_ = 0;
  for (const Transform* at = &t; at; at = at->parent()) {
    if (chainLength_ == kCachedChain) {
      chainLength_ = -1;
      break;
    }
    chain_[chainLength_] = at;
    chainVersions_[chainLength_++] = at->version();
  }
  return cached_;
}

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
  world_.AddHook(Stage::Physics, this);
  colliders_.reserve(512);
  entries_.reserve(512);
  // A packed crowd of hundreds overlaps in thousands of pairs; room for them from the start.
  pairs_.Reserve(4096);
  contacts_.reserve(1024);
}

PhysicsSystem::~PhysicsSystem() { world_.RemoveHook(this); }

namespace {
// Room for `existing` entries, taken in doublings when attachments pass it: the lists then
// never grow when components go live in play.
template <class T>
void RoomFor(std::vector<T>& list, size_t existing) {
  if (list.capacity() < existing) list.reserve(std::max(existing, 2 * list.capacity()));
}
}  // namespace

void PhysicsSystem::MakeRoomForCollider() {
  ++existingColliders_;
  RoomFor(colliders_, existingColliders_);
  RoomFor(unbodied_, existingColliders_);
  RoomFor(entries_, existingColliders_);
}

void PhysicsSystem::MakeRoomForBody() { RoomFor(bodies_, ++existingBodies_); }

void PhysicsSystem::ListUnbodied(Collider* c) {
  c->unbodiedAt_ = uint32_t(unbodied_.size());
  unbodied_.push_back(c);
}

void PhysicsSystem::UnlistUnbodied(Collider* c) {
  if (c->unbodiedAt_ == Collider::kUnlisted) return;
  Collider* last = unbodied_.back();
  unbodied_[c->unbodiedAt_] = last;
  last->unbodiedAt_ = c->unbodiedAt_;
  unbodied_.pop_back();
  c->unbodiedAt_ = Collider::kUnlisted;
}

void PhysicsSystem::Add(Collider* c) {
  if (c->listedAt_ != Collider::kUnlisted) return;  // already taking part
  c->body_ = c->gameObject().GetComponentInParent<Rigidbody>();
  c->contactId_ = nextContactId_++;
  c->listedAt_ = uint32_t(colliders_.size());
  colliders_.push_back(c);
  if (!c->body_) ListUnbodied(c);
  c->entryAt_ = uint32_t(entries_.size());
  entries_.push_back({0, 0, {}, {}, c});  // sorted into place at the next step
}

void PhysicsSystem::Remove(Collider* c) {
  if (c->listedAt_ == Collider::kUnlisted) return;
  Collider* last = colliders_.back();
  colliders_[c->listedAt_] = last;
  last->listedAt_ = c->listedAt_;
  colliders_.pop_back();
  c->listedAt_ = Collider::kUnlisted;
  UnlistUnbodied(c);
  // The sweep order is kept between steps; a collider that leaves leaves it too (blanked
  // now, dropped at the next step with the others' order kept).
  entries_[c->entryAt_].collider = nullptr;
  ++leftEntries_;
  c->entryAt_ = Collider::kUnlisted;
  c->contactId_ = 0;
}

void PhysicsSystem::Add(Rigidbody* b) {
  if (b->listedAt_ != UINT32_MAX) return;
  b->listedAt_ = uint32_t(bodies_.size());
  bodies_.push_back(b);
  // Colliders under it now belong to a body; only those without one are looked at.
  for (size_t i = 0; i < unbodied_.size();) {
    Collider* c = unbodied_[i];
    c->body_ = c->gameObject().GetComponentInParent<Rigidbody>();
    if (c->body_) UnlistUnbodied(c);  // the last one moves to i: look at i again
    else ++i;
  }
}

void PhysicsSystem::Remove(Rigidbody* b) {
  if (b->listedAt_ == UINT32_MAX) return;
  bodies_[b->listedAt_] = nullptr;
  ++leftBodies_;
  b->listedAt_ = UINT32_MAX;
  for (Collider* c : colliders_)
    if (c->body_ == b) {
      c->body_ = nullptr;
      ListUnbodied(c);
    }
}

void PhysicsSystem::PlaceEntry(size_t at, const Entry& e) {
  entries_[at] = e;
  e.collider->entryAt_ = uint32_t(at);
}

void PhysicsSystem::CompactEntries() {
  size_t to = 0;
  for (size_t from = 0; from < entries_.size(); ++from) {
    if (!entries_[from].collider) continue;
    if (to != from) PlaceEntry(to, entries_[from]);
    ++to;
  }
  entries_.resize(to);
  leftEntries_ = 0;
}

void PhysicsSystem::CompactBodies() {
  size_t to = 0;
  for (size_t from = 0; from < bodies_.size(); ++from) {
    Rigidbody* b = bodies_[from];
    if (!b) continue;
    bodies_[to] = b;
    b->listedAt_ = uint32_t(to++);
  }
  bodies_.resize(to);
  leftBodies_ = 0;
}

std::vector<std::pair<const Collider*, const Collider*>> PhysicsSystem::Contacts() const {
  std::vector<std::pair<uint32_t, const Collider*>> byId;
  for (const Entry& e : entries_)
    if (e.collider) byId.push_back({e.contactId, e.collider});
  std::sort(byId.begin(), byId.end());
  auto find = [&](uint32_t id) -> const Collider* {
    auto it = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, static_cast<const Collider*>(nullptr)));
    return it != byId.end() && it->first == id ? it->second : nullptr;
  };
  std::vector<std::pair<const Collider*, const Collider*>> out;
  pairs_.ForEach([&](uint64_t key) { out.push_back({find(uint32_t(key >> 32)), find(uint32_t(key))}); });
  return out;
}

void PhysicsSystem::RunStage(Stage stage) {
  if (stage == Stage::Physics) Step();
}

static uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

void PhysicsSystem::Step() {
  const float dt = world_.time().fixedDeltaTime;
  if (leftBodies_) CompactBodies();
  if (leftEntries_) CompactEntries();
  for (Rigidbody* b : bodies_)
    if (!b->isKinematic && (b->velocity.x != 0 || b->velocity.y != 0 || b->velocity.z != 0))
      b->SetPosition(b->position() + b->velocity * dt);

  // Sweep along the axis where the moving boxes spread most relative to their size: they are
  // the crowd, packed along the track; the fixed ones are few and far apart on any axis.
  // Any axis finds the same pairs; this one finds them with the fewest candidates. One pass
  // reads every collider; the fixed ones count only when nothing moves.
  double sum[2][3] = {}, sumSq[2][3] = {}, size[2][3] = {};
  size_t counted[2] = {0, 0};  // [0]: colliders with a body, [1]: all
  for (Entry& e : entries_) {
    const Collider* c = e.collider;
    const Box3 box = c->bounds();  // kept by the collider while nothing moved it
    e.lo = box.min();
    e.hi = box.max();
    e.owner = &c->gameObject();
    e.contactId = c->contactId_;
    e.trigger = c->isTrigger;
    e.body = c->body_ != nullptr;
    for (int g = e.body ? 0 : 1; g < 2; ++g) {
      for (int k = 0; k < 3; ++k) {
        sum[g][k] += box.center[k];
        sumSq[g][k] += double(box.center[k]) * box.center[k];
        size[g][k] += box.extents[k];
      }
      ++counted[g];
    }
  }
  const int g = counted[0] ? 0 : 1;
  int axis = 0;
  double best = -1;
  for (int k = 0; k < 3; ++k) {
    const double n = double(counted[g]);
    const double var = n > 0 ? sumSq[g][k] / n - (sum[g][k] / n) * (sum[g][k] / n) : 0;
    const double extent = n > 0 ? size[g][k] / n : 0;
    const double spread = var / std::max(extent * extent, 1e-6);
    if (spread > best + 1e-9) {
      best = spread;
      axis = k;
    }
  }
  for (Entry& e : entries_) {
    e.minX = e.lo[axis];  // the same sums as centre -/+ extent on that axis
    e.maxX = e.hi[axis];
  }
  // Last step's order is nearly this step's (things move a little per step): an insertion
  // sort is then about one pass. The order is total (ties go by contact id), so it is the
  // same order a full sort gives.
  auto before = [](const Entry& a, const Entry& b) {
    return a.minX != b.minX ? a.minX < b.minX : a.contactId < b.contactId;
  };
  if (axis != sortAxis_) {
    SharedSort(entries_.data(), entries_.data() + entries_.size(), before);  // a new axis: last order means nothing
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i].collider->entryAt_ = uint32_t(i);
    sortAxis_ = axis;
  }
  for (size_t i = 1; i < entries_.size(); ++i) {
    if (!before(entries_[i], entries_[i - 1])) continue;
    Entry moving = entries_[i];
    size_t j = i;
    for (; j > 0 && before(moving, entries_[j - 1]); --j) PlaceEntry(j, entries_[j - 1]);
    PlaceEntry(j, moving);
  }

  // Every overlapping pair of this step; the new ones are those not in last step's set. Only
  // they are sorted (by pair key, the order contacts are heard in), and there are few.
  pairs_.NextStep();
  contacts_.clear();
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry& a = entries_[i];
    for (size_t j = i + 1; j < n && entries_[j].minX <= a.maxX; ++j) {
      const Entry& b = entries_[j];
      if (!a.trigger && !b.trigger) continue;
      if (!a.body && !b.body) continue;
      if (a.owner == b.owner) continue;
      // Box3::Intersects on the corners kept in the entries.
      if (!(a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
            b.lo.z <= a.hi.z))
        continue;
      const uint64_t key = PairKey(a.contactId, b.contactId);
      if (pairs_.Mark(key)) continue;  // overlapped last step too: not a new contact
      if (a.contactId < b.contactId) contacts_.push_back({key, a.collider, b.collider, a.contactId, b.contactId});
      else contacts_.push_back({key, b.collider, a.collider, b.contactId, a.contactId});
    }
  }
  // Sorted every step, thousands of pairs in a large crowd: std::sort's inlined comparison
  // is worth its copy here (the shared sort cost 4 % of the frame at 800 enemies).
  std::sort(contacts_.begin(), contacts_.end(), [](const NewContact& x, const NewContact& y) { return x.key < y.key; });

  // A collider switched off by an earlier contact of this step takes no further part; a
  // contact that starts is heard by both sides.
  for (const NewContact& k : contacts_) {
    if (k.a->contactId_ != k.idA || k.b->contactId_ != k.idB) continue;
    GameObject& oa = k.a->gameObject();
    GameObject& ob = k.b->gameObject();
    for (size_t i = 0; i < oa.components().size(); ++i) {
      Component* c = oa.components()[i].get();
      if (c->isActiveAndEnabled()) c->OnTriggerEnter(*k.b);
    }
    for (size_t i = 0; i < ob.components().size(); ++i) {
      Component* c = ob.components()[i].get();
      if (c->isActiveAndEnabled()) c->OnTriggerEnter(*k.a);
    }
  }
}

}  // namespace eng
