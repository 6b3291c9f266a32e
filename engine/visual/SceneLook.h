#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {

// How the world is lit and what lies behind it: one directional light, a hemisphere ambient,
// linear distance fog and a vertical sky gradient. Plain data; the renderer reads it.
struct Look {
  Vec3 lightDirection{-0.35f, -0.85f, 0.4f};  // the way the light travels
  Color lightColor{0.64f, 0.62f, 0.58f, 1};
  Color ambientSky{0.46f, 0.48f, 0.54f, 1};
  Color ambientGround{0.30f, 0.28f, 0.28f, 1};
  Color skyTop{0.33f, 0.62f, 0.95f, 1};
  Color skyHorizon{0.82f, 0.91f, 1.0f, 1};
  Color fogColor{0.82f, 0.91f, 1.0f, 1};
  float fogStart = 40.0f;
  float fogEnd = 110.0f;
  float groundHeight = 0.0f;  // where blob shadows lie
};

// Puts a Look into the scene. The first active one the renderer finds wins; without one the
// defaults above apply.
class SceneLook : public Component, public Look {
  ENG_REFLECT(SceneLook);

 public:
  const Look& look() const { return *this; }
};

}  // namespace eng
