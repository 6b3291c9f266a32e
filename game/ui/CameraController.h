#pragma once
#include "engine/core/Component.h"

namespace eng {
class ParticleSystem;
}

namespace game {

// Celebrates a won level: confetti from both sides, in a random order, repeating at random
// intervals until the next load.
class CameraController : public eng::Component {
  ENG_REFLECT(CameraController);

 public:
  static inline CameraController* Instance = nullptr;

  void PlayConfettiFXs();
  void ResetCamera();
  bool confettiRepeating() const { return randomizedConffettiFXs; }

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void PlayLeftConfetti();
  void PlayRightConfetti();
  void StopConfettiVFXs();
  void Burst(eng::ParticleSystem* fx, const char* method);

  eng::ParticleSystem* leftConfettiFX = nullptr;
  eng::ParticleSystem* rightConfettiFX = nullptr;
  bool randomizedConffettiFXs = false; // spelling kept: saved content and callers use it
};

}  // namespace game
