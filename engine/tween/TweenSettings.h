#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace eng {

// How many tween records the world makes up front. Records are pooled and the pool grows by
// itself when more tweens run at once than it holds; making the game's usual peak at start-up
// keeps that growth (and its allocations) out of play.
class TweenSettings : public Component {
  ENG_REFLECT(TweenSettings);

 public:
  int32_t capacity = 200;

  void OnCreated() override;
};

}  // namespace eng
