/*
 * Runs a smasher from its spawn to its removal. Spawning resets the body and starts the travel,
 * drop and roll tweens; shortly after a throw, the shooter's timer sets width and power, and each
 * counted hit then takes one from the power and shrinks the body. The object goes inactive when
 * the travel ends or a moment after the last hit, and that reports it to PlayerShootingController,
 * which drops it from its list.
 */
#include "game/combat/SmasherController.h"

#include <string>

#include "engine/content/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/AutoNudger.h"
#include "engine/fx/Spring.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/visual/Text3D.h"
#include "game/combat/PlayerShootingController.h"

namespace game {

ENG_REGISTER_COMPONENT(SmasherController);

void SmasherController::Reflect(eng::TypeBuilder<SmasherController>& t) {
  t.Field("solver", &SmasherController::solver)
      .Field("scaleYZ_perEnemy", &SmasherController::scaleYZ_perEnemy)
      .Field("enemyCountToSmash", &SmasherController::enemyCountToSmash)
      .Field("currentScale", &SmasherController::currentScale)
      .Field("trigger", &SmasherController::trigger)
      .Field("sizer", &SmasherController::sizer)
      .Field("enemyCountText", &SmasherController::enemyCountText)
      .Field("groundY", &SmasherController::groundY)
      .Field("nudger", &SmasherController::nudger)
      .Field("nudgeable", &SmasherController::nudgeable)
      .Field("nudgeAmount_onJump", &SmasherController::nudgeAmount_onJump);
}

namespace {
// Flight tuning: the travel back is the smasher's longest life.
constexpr float kTravelDistance = 14.0f;
constexpr float kTravelDuration = 16.8f;
constexpr float kDropDuration = 1.0f;
constexpr float kBounceHeight = 0.5f;
constexpr float kBounceLegDuration = 0.35f;
constexpr float kRollAngle = -1800.0f;  // five turns, as a wheel rolling towards -z
constexpr float kRollDuration = 15.0f;
constexpr float kSpawnScale = 0.25f;
constexpr float kSpawnScaleDuration = 0.5f;
constexpr float kVanishDelay = 0.25f;
}  // namespace

void SmasherController::OnCreated() {
  if (!sizer) {
    eng::Logf("SmasherController on \"%s\": no body set (sizer); the smasher cannot fly",
              gameObject().path().c_str());
    return;
  }
  defaultSizerLocalScale = sizer->localScale();
  currentScale = defaultSizerLocalScale;
}

void SmasherController::OnFirstRun() { OnObjectSpawn(); }

void SmasherController::OnObjectSpawn() {
  if (sizer) {
    // Tweens left from an earlier flight would overwrite the values reset here and run against the
    // ones Jump starts, so they are killed first.
    eng::KillTweensOf(*sizer, false);
    sizer->SetLocalPosition({0, 0, 0});
    sizer->SetLocalScale(defaultSizerLocalScale);
  }
  if (solver) {
    eng::KillTweensOf(*solver, false);
    solver->SetLocalEulerAngles({0, 0, 0});
  }
  transform().SetLocalScale({1, 1, 1});
  // The pop-in scales the root, while width and power scale sizer, so stats that arrive during
  // these 0.5 s do not disturb it.
  eng::DoScaleFrom(transform(), {kSpawnScale, kSpawnScale, kSpawnScale}, kSpawnScaleDuration);
  if (trigger) trigger->SetEnabled(true);
  Jump();
}

void SmasherController::Jump() {
  if (sizer) {
    eng::DoMoveZ(*sizer, transform().position().z - kTravelDistance, kTravelDuration)
        .OnComplete([this] { gameObject().SetActive(false); });

    // The body lands at 1.0 s, rises for 0.35 s and lands again at 1.7 s, with a nudge at each
    // landing, while the travel along z goes on.
    eng::DoMoveY(*sizer, groundY, kDropDuration).SetEase(eng::Easing::InSine).OnComplete([this] {
      Nudge_OnJump();
      eng::DoMoveY(*sizer, groundY + kBounceHeight, kBounceLegDuration)
          .SetEase(eng::Easing::InSine)
          .OnComplete([this] {
            eng::DoMoveY(*sizer, groundY, kBounceLegDuration)
                .SetEase(eng::Easing::InSine)
                .OnComplete([this] { Nudge_OnJump(); });
          });
    });
  }
  if (solver) {
    eng::DoLocalRotate(*solver, {kRollAngle, 0, 0}, kRollDuration, eng::RotateMode::FastBeyond360);
  }
}

void SmasherController::Nudge_OnJump() {
  if (nudgeable) nudgeable->Nudge(nudgeAmount_onJump);
}

void SmasherController::SetWidth(float currentWidth) {
  if (!sizer) return;
  const eng::Vec3 s = sizer->localScale();
  currentScale = {currentWidth, s.y, s.z};
  sizer->SetLocalScale(currentScale);
}

void SmasherController::SetPower(int32_t currentPower) {
  enemyCountToSmash = currentPower;
  // Worked out from the default size, so repeated calls do not add up. With a default of 1 and 0.1
  // per enemy, power 4 gives 1.3; the hits then bring 1.2, 1.1, 1.0 and finally 0. The width in
  // currentScale.x is kept.
  const float grow = scaleYZ_perEnemy * (float(currentPower) - 1.0f);
  currentScale.y = defaultSizerLocalScale.y + grow;
  currentScale.z = defaultSizerLocalScale.z + grow;
  if (sizer) sizer->SetLocalScale(currentScale);
  UpdateEnemyCountText();
}

bool SmasherController::OnHitEnemy() {
  // False tells the caller that the hit was not counted because the power is already spent.
  if (enemyCountToSmash <= 0) {
    if (trigger) trigger->SetEnabled(false);
    return false;
  }
  enemyCountToSmash = enemyCountToSmash - 1;
  if (enemyCountToSmash <= 0) {
    currentScale.y = 0;
    currentScale.z = 0;
  } else {
    currentScale.y -= scaleYZ_perEnemy;
    currentScale.z -= scaleYZ_perEnemy;
  }
  if (sizer) sizer->SetLocalScale(currentScale);
  UpdateEnemyCountText();

  if (enemyCountToSmash <= 0) {
    if (trigger) trigger->SetEnabled(false);
    // The tween from 0 to 0 serves only as a timer. It captures the id instead of this, since the
    // object may be gone when the 0.25 s are over.
    eng::World* w = &world();
    const eng::ObjectId selfId = gameObject().id();
    // Two words of capture stay in the callback's own buffer: a hit allocates nothing.
    eng::DoFloat(gameObject(), 0.0f, 0.0f, kVanishDelay, [](float) {}).OnComplete([w, selfId] {
      eng::GameObject* self = w->Resolve(selfId);
      if (!self) return;
      auto* smasher = self->GetComponent<SmasherController>();
      if (smasher && smasher->nudger) smasher->nudger->StopAllRoutines();
      self->SetActive(false);
    });
  }
  eng::Platform::haptics().MediumImpact();
  return true;
}

void SmasherController::UpdateEnemyCountText() {
  if (enemyCountText) enemyCountText->SetText(std::to_string(enemyCountToSmash));
}

void SmasherController::OnDisabled() { ReportInactive(); }

void SmasherController::OnDestroyed() { ReportInactive(); }

// Called on disabling and again on destruction; a repeated report finds no entry and changes
// nothing. The shooter's list holds plain pointers, so an entry left behind would dangle once the
// smasher is destroyed.
void SmasherController::ReportInactive() {
  if (PlayerShootingController::Instance) PlayerShootingController::Instance->OnSmasherDisabled(this);
}

}  // namespace game
