#include <algorithm>
#include <cmath>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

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
void Rigidbody::OnEnabled() { world().Get<PhysicsSystem>().Add(this); }
void Rigidbody::OnDisabled() { world().Get<PhysicsSystem>().Remove(this); }

void Collider::OnEnabled() { world().Get<PhysicsSystem>().Add(this); }
void Collider::OnDisabled() { world().Get<PhysicsSystem>().Remove(this); }

Box3 BoxCollider::bounds() const {
  const Transform& t = transform();
  Vec3 c = t.TransformPoint(center);
  Quat r = t.rotation();
  Vec3 h = Scale(size * 0.5f, t.lossyScale());
  Vec3 ax = r * Vec3{1, 0, 0}, ay = r * Vec3{0, 1, 0}, az = r * Vec3{0, 0, 1};
  Vec3 e{std::fabs(ax.x * h.x) + std::fabs(ay.x * h.y) + std::fabs(az.x * h.z),
         std::fabs(ax.y * h.x) + std::fabs(ay.y * h.y) + std::fabs(az.y * h.z),
         std::fabs(ax.z * h.x) + std::fabs(ay.z * h.y) + std::fabs(az.z * h.z)};
  return {c, e};
}

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
  world_.AddHook(Stage::Physics, this);
  colliders_.reserve(512);
  entries_.reserve(512);
  pairs_.reserve(512);
  nextPairs_.reserve(512);
  contacts_.reserve(128);
}

PhysicsSystem::~PhysicsSystem() { world_.RemoveHook(this); }

void PhysicsSystem::Add(Collider* c) {
  c->body_ = c->gameObject().GetComponentInParent<Rigidbody>();
  c->contactId_ = nextContactId_++;
  colliders_.push_back(c);
}

void PhysicsSystem::Remove(Collider* c) {
  auto it = std::find(colliders_.begin(), colliders_.end(), c);
  if (it != colliders_.end()) colliders_.erase(it);
  c->contactId_ = 0;
}

void PhysicsSystem::Add(Rigidbody* b) {
  bodies_.push_back(b);
  // Colliders under it now belong to a body.
  for (Collider* c : colliders_)
    if (!c->body_) c->body_ = c->gameObject().GetComponentInParent<Rigidbody>();
}

void PhysicsSystem::Remove(Rigidbody* b) {
  auto it = std::find(bodies_.begin(), bodies_.end(), b);
  if (it != bodies_.end()) bodies_.erase(it);
  for (Collider* c : colliders_)
    if (c->body_ == b) c->body_ = nullptr;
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
  for (Rigidbody* b : bodies_)
    if (!b->isKinematic && (b->velocity.x != 0 || b->velocity.y != 0 || b->velocity.z != 0))
      b->SetPosition(b->position() + b->velocity * dt);

  // Sweep along the axis where the boxes spread most (a crowd on a track spreads along z,
  // barely along x), so few boxes share an interval.
  entries_.clear();
  double sum[3] = {0, 0, 0}, sumSq[3] = {0, 0, 0};
  for (Collider* c : colliders_) {
    Box3 box = c->bounds();
    for (int k = 0; k < 3; ++k) {
      sum[k] += box.center[k];
      sumSq[k] += double(box.center[k]) * box.center[k];
    }
    entries_.push_back({0, 0, box, c});
  }
  int axis = 0;
  double best = -1;
  for (int k = 0; k < 3; ++k) {
    double n = double(entries_.size());
    double var = n > 0 ? sumSq[k] / n - (sum[k] / n) * (sum[k] / n) : 0;
    if (var > best + 1e-9) {
      best = var;
      axis = k;
    }
  }
  for (Entry& e : entries_) {
    e.minX = e.box.center[axis] - e.box.extents[axis];
    e.maxX = e.box.center[axis] + e.box.extents[axis];
  }
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.minX != b.minX ? a.minX < b.minX : a.collider->contactId_ < b.collider->contactId_;
  });

  nextPairs_.clear();
  contacts_.clear();
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry& a = entries_[i];
    for (size_t j = i + 1; j < n && entries_[j].minX <= a.maxX; ++j) {
      const Entry& b = entries_[j];
      Collider* ca = a.collider;
      Collider* cb = b.collider;
      if (!ca->isTrigger && !cb->isTrigger) continue;
      if (!ca->body_ && !cb->body_) continue;
      if (&ca->gameObject() == &cb->gameObject()) continue;
      if (!a.box.Intersects(b.box)) continue;
      uint64_t key = PairKey(ca->contactId_, cb->contactId_);
      nextPairs_.push_back(key);
      if (!std::binary_search(pairs_.begin(), pairs_.end(), key)) {
        if (ca->contactId_ > cb->contactId_) std::swap(ca, cb);
        contacts_.push_back({ca, cb, ca->contactId_, cb->contactId_});
      }
    }
  }
  std::sort(nextPairs_.begin(), nextPairs_.end());
  pairs_.swap(nextPairs_);
  std::sort(contacts_.begin(), contacts_.end(), [](const NewContact& x, const NewContact& y) {
    return PairKey(x.idA, x.idB) < PairKey(y.idA, y.idB);
  });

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
