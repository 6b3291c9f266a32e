/*
 * Fires confetti from two particle systems and keeps it going through delayed calls by method
 * name. PlayConfettiFXs starts the sequence, and Burst, shared by both sides, plays one system and
 * books the next call of the same side while the repeat flag is set. ResetCamera ends the cycle
 * and clears the screen.
 */
#include "game/ui/CameraController.h"

#include "engine/content/Reflect.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/Platform.h"
#include "game/common/Tags.h"

namespace game {

ENG_REGISTER_COMPONENT(CameraController);
namespace {
const bool kConfettiCallsChecked = eng::CalledByName<CameraController>(
    {called_by_name::kPlayLeftConfetti, called_by_name::kPlayRightConfetti});
}  // namespace

void CameraController::Reflect(eng::TypeBuilder<CameraController>& t) {
  t.Field("leftConfettiFX", &CameraController::leftConfettiFX)
      .Field("rightConfettiFX", &CameraController::rightConfettiFX)
      .Method("PlayLeftConfetti", &CameraController::PlayLeftConfetti)
      .Method("PlayRightConfetti", &CameraController::PlayRightConfetti);
}

void CameraController::OnCreated() { Instance = this; }

void CameraController::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void CameraController::PlayConfettiFXs() {
  if (world().random().Range(0, 2) == 1) {
    PlayLeftConfetti();
    Invoke(called_by_name::kPlayRightConfetti, 0.25f);
    Invoke(called_by_name::kPlayLeftConfetti, 0.5f);
  } else {
    PlayRightConfetti();
    Invoke(called_by_name::kPlayLeftConfetti, 0.25f);
    Invoke(called_by_name::kPlayRightConfetti, 0.5f);
  }
  // Set only after the direct burst, so that with the flag off at the start this burst books no
  // repeat. If left goes first, it fires at 0, right at 0.25 and left again at 0.5 seconds; the
  // last two each start one repeating chain per side.
  randomizedConffettiFXs = true;
}

void CameraController::Burst(eng::ParticleSystem* fx, const char* method) {
  // A side with no system also books no repeat, so its chain ends here.
  if (!fx) return;
  fx->Play();
  eng::Platform::haptics().MediumImpact();
  if (randomizedConffettiFXs) Invoke(method, world().random().Range(2.0f, 3.0f));
}

void CameraController::PlayLeftConfetti() { Burst(leftConfettiFX, called_by_name::kPlayLeftConfetti); }
void CameraController::PlayRightConfetti() { Burst(rightConfettiFX, called_by_name::kPlayRightConfetti); }

void CameraController::ResetCamera() {
  StopConfettiVFXs();
  // The next level starts on a clean screen: no confetti of the last win left in the sky.
  for (eng::ParticleSystem* fx : {leftConfettiFX, rightConfettiFX})
    if (fx) {
      fx->Stop();
      fx->Clear();
    }
}

void CameraController::StopConfettiVFXs() {
  // Both steps are needed: the flag keeps later bursts from booking more, and the cancels remove
  // the calls already waiting.
  randomizedConffettiFXs = false;
  CancelInvoke(called_by_name::kPlayRightConfetti);
  CancelInvoke(called_by_name::kPlayLeftConfetti);
}

}  // namespace game
