/*
 * Lines both sides of a track with a fixed set of pieces that are built once and then moved along
 * with the followed object. OnCreated builds them, and OnLateFrame changes a piece's slot number
 * when it falls too far behind. Position, kind, size and turn are hashed from side, slot and seed,
 * so with unchanged settings a slot looks the same whenever a piece returns to it. Place applies
 * these values and has to run after a change of slot.
 */
#include "engine/visual/Scenery.h"

#include <cmath>
#include <string>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/visual/MeshRenderer.h"

namespace eng {

ENG_REGISTER_COMPONENT(Scenery);

void Scenery::Reflect(TypeBuilder<Scenery>& t) {
  t.Field("follow", &Scenery::follow)
      .Field("piecesPerSide", &Scenery::piecesPerSide)
      .Field("spacing", &Scenery::spacing)
      .Field("nearX", &Scenery::nearX)
      .Field("farX", &Scenery::farX)
      .Field("behind", &Scenery::behind)
      .Field("startZ", &Scenery::startZ)
      .Field("seed", &Scenery::seed)
      .Field("treeColor", &Scenery::treeColor)
      .Field("trunkColor", &Scenery::trunkColor)
      .Field("bushColor", &Scenery::bushColor)
      .Field("rockColor", &Scenery::rockColor);
}

namespace {

constexpr int kMaxPiecesPerSide = 200;  // content cannot ask for an unbounded number of objects

// Drops the low 8 bits: the 24 that remain fit a float exactly, so the result cannot round up to
// 1.
float Unit(uint32_t h) { return float(h >> 8) / float(1u << 24); }  // [0, 1)

MeshRenderer* AddPart(World& w, Transform& parent, const char* name, MeshKind mesh) {
  GameObject* o = w.CreateObject(name, &parent);
  auto* mr = o->AddComponent<MeshRenderer>();
  mr->mesh = mesh;
  return mr;
}

}  // namespace

// The salt draws separate numbers for one slot: 1 across, 2 along, 3 kind, 4 size, 5 turn.
// Changing the mix or a salt rearranges the scenery of existing seeds.
uint32_t Scenery::Hash(int side, int64_t slot, uint32_t salt) const {
  // A small integer mix (lowbias32) over the slot, the side, the seed and what is asked.
  uint32_t x = uint32_t(slot) * 0x9E3779B1u ^ uint32_t(slot >> 32) ^ (side > 0 ? 0x85EBCA6Bu : 0xC2B2AE35u) ^
               seed * 0x27D4EB2Fu ^ salt * 0x165667B1u;
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

Vec3 Scenery::SlotPosition(int side, int64_t slot) const {
  const float across = nearX + (farX - nearX) * Unit(Hash(side, slot, 1));
  // Shifts a piece by at most 0.4 of the spacing either way, so neighbours stay in order. With the
  // defaults slot 0 lies within -42.8 to -37.2 and slot 1 within -35.8 to -30.2.
  const float along = startZ + spacing * (float(slot) + 0.8f * (Unit(Hash(side, slot, 2)) - 0.5f));
  return {float(side) * across, 0, along};
}

int Scenery::SlotKind(int side, int64_t slot) const {
  const float k = Unit(Hash(side, slot, 3));
  // Roughly 55% trees, 30% bushes and 15% rocks.
  return k < 0.55f ? 0 : (k < 0.85f ? 1 : 2);
}

void Scenery::OnCreated() {
  const int perSide = piecesPerSide < 0 ? 0 : (piecesPerSide > kMaxPiecesPerSide ? kMaxPiecesPerSide : piecesPerSide);
  World& w = world();
  pieces_.reserve(size_t(perSide) * 2);
  for (int side : {-1, 1}) {
    for (int i = 0; i < perSide; ++i) {
      Piece p;
      p.side = side;
      p.slot = i;
      p.object = w.CreateObject(std::string(side < 0 ? "Left" : "Right") + std::to_string(i), &transform());
      Transform& t = p.object->transform();
      // Every kind's parts are made once; placing a piece shows the ones of its kind.
      MeshRenderer* trunk = AddPart(w, t, "Trunk", MeshKind::Cylinder);
      trunk->color = trunkColor;
      MeshRenderer* crown = AddPart(w, t, "Crown", MeshKind::Sphere);
      crown->color = treeColor;
      MeshRenderer* bush = AddPart(w, t, "Bush", MeshKind::Sphere);
      bush->color = bushColor;
      MeshRenderer* rock = AddPart(w, t, "Rock", MeshKind::Box);
      rock->color = rockColor;
      // Place picks the parts by index, so this order has to match the one it uses.
      p.parts = {&trunk->gameObject(), &crown->gameObject(), &bush->gameObject(), &rock->gameObject()};
      Place(p);
      pieces_.push_back(std::move(p));
    }
  }
}

void Scenery::Place(Piece& p) {
  const int kind = SlotKind(p.side, p.slot);
  // From 0.75 up to 1.35. Sizes and offsets are both multiplied by it, so a piece keeps its
  // proportions.
  const float s = 0.75f + 0.6f * Unit(Hash(p.side, p.slot, 4));  // this piece's size
  p.object->transform().SetPosition(SlotPosition(p.side, p.slot));
  p.object->transform().SetEulerAngles({0, 360.0f * Unit(Hash(p.side, p.slot, 5)), 0});
  p.parts[0]->SetActive(kind == 0);
  p.parts[1]->SetActive(kind == 0);
  p.parts[2]->SetActive(kind == 1);
  p.parts[3]->SetActive(kind == 2);
  auto shape = [](GameObject* o, Vec3 size, Vec3 at) {
    auto* mr = o->GetComponent<MeshRenderer>();
    mr->size = size;
    mr->offset = at;
  };
  if (kind == 0) {
    shape(p.parts[0], {0.35f * s, 1.6f * s, 0.35f * s}, {0, 0.8f * s, 0});
    shape(p.parts[1], {1.9f * s, 2.2f * s, 1.9f * s}, {0, 2.5f * s, 0});
  } else if (kind == 1) {
    shape(p.parts[2], {1.6f * s, 1.0f * s, 1.4f * s}, {0, 0.4f * s, 0});
  } else {
    shape(p.parts[3], {1.3f * s, 0.8f * s, 1.0f * s}, {0, 0.35f * s, 0});
  }
}

void Scenery::OnLateFrame() {
  // Without a positive spacing a higher slot would not lie further ahead, and the first loop below
  // might not end.
  if (!follow || pieces_.empty() || spacing <= 0) return;
  const float limit = follow->position().z - behind;
  // Moving by the number of pieces on a side keeps slots distinct: with 24, slot 3 becomes 27,
  // then 51, which no other piece of that side can reach.
  const int64_t perSide = int64_t(pieces_.size() / 2);
  for (Piece& p : pieces_) {
    // A piece that fell behind jumps a whole ring ahead; a level reset (the runner back at the
    // start) brings pieces back the same way, so the ring always surrounds the runner.
    bool moved = false;
    // Loops because the followed object may have passed more than one ring since the last frame.
    while (SlotPosition(p.side, p.slot).z < limit) {
      p.slot += perSide;
      moved = true;
    }
    // Steps back only if the earlier slot is not behind the limit, so it never undoes the loop
    // above. The slot test keeps numbers from going below 0, which leaves the first ring where
    // OnCreated put it.
    while (p.slot >= perSide && SlotPosition(p.side, p.slot - perSide).z >= limit) {
      p.slot -= perSide;
      moved = true;
    }
    if (moved) Place(p);
  }
}

}  // namespace eng
