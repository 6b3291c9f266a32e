#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {
class MeshRenderer;
}

namespace game {

// One coloured part of a gate. Our renderers carry a single colour, so a "material" here is a
// colour and slot 0 is the only slot a renderer has.
struct DoorElements {
  ENG_REFLECT(DoorElements);

 public:
  eng::MeshRenderer* renderer = nullptr;
  eng::Color positiveMat{};
  eng::Color negativeMat{};
  // Worn by a gate that sets its stat rather than adding to it: whether that is a gain depends
  // on the stat the player has, so it is neither the gain nor the loss colour.
  eng::Color settingMat{0.62f, 0.38f, 1.0f, 0.6f};
  int32_t materialIndex = 0;
};

}  // namespace game
