#pragma once
#include "engine/core/Component.h"

namespace eng {

// How the renderer draws the particles of the ParticleSystem on the same object: small cubes
// (bursts, splashes) or thin tumbling flakes (confetti). Without one, particles are cubes.
class ParticleLook : public Component {
  ENG_REFLECT(ParticleLook);

 public:
  enum class Shape : uint8_t { Cube, Flake };
  Shape shape = Shape::Cube;
  float spinSpeed = 360;  // degrees per second of a particle's age
};

}  // namespace eng
