#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {

class GameObject;
class Transform;

// Low-poly scenery along both sides of a straight track: trees, bushes and rocks made of the
// procedural meshes, built when the object is created and carried forward as `follow` runs, so
// the world beside the track never ends. Where each piece stands and what it is comes from a
// hash of its slot, not from the world's random stream, so scenery never changes a run.
class Scenery : public Component {
  ENG_REFLECT(Scenery);

 public:
  Transform* follow = nullptr;  // usually the runner; pieces move on as it passes them
  int piecesPerSide = 24;
  float spacing = 7;            // along the track, between two slots of one side
  float nearX = 6;              // the closest a piece stands to the track's centre line
  float farX = 22;              // the furthest
  float behind = 40;            // how far behind `follow` a piece may fall before it moves on
  float startZ = -40;           // where the first slot stands
  uint32_t seed = 1;
  Color treeColor{0.36f, 0.68f, 0.35f, 1};
  Color trunkColor{0.55f, 0.40f, 0.30f, 1};
  Color bushColor{0.48f, 0.76f, 0.40f, 1};
  Color rockColor{0.70f, 0.74f, 0.78f, 1};

  void OnCreated() override;
  void OnLateFrame() override;

  // Where slot `slot` of side `side` (-1 left, +1 right) stands, and which kind it is (0 tree,
  // 1 bush, 2 rock): a pure function of the slot, for tests and for re-placing.
  Vec3 SlotPosition(int side, int64_t slot) const;
  int SlotKind(int side, int64_t slot) const;

 private:
  struct Piece {
    GameObject* object = nullptr;
    std::vector<GameObject*> parts;  // trunk and crown, bush, or rock
    int side = 1;
    int64_t slot = 0;
  };
  void Place(Piece& p);
  uint32_t Hash(int side, int64_t slot, uint32_t salt) const;

  std::vector<Piece> pieces_;
};

}  // namespace eng
