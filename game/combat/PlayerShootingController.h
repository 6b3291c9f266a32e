#pragma once
#include <cstdint>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vec.h"

namespace eng {
class Transform;
}

namespace game {

class SmasherController;

// Throws the smashers and owns the three shooting stats: smasher width, smasher power and
// shooting speed (the throw animation's playback rate). It does not decide when to throw: the
// throw animation's release event calls Shoot.
class PlayerShootingController : public eng::Component {
  ENG_REFLECT(PlayerShootingController);

 public:
  static inline PlayerShootingController* Instance = nullptr;

  // One smasher under the level in play, armed 0.1 s later with the stats of that moment.
  void Shoot();
  // Makes copies of the smasher template under the level just loaded, inactive, so that a
  // throw takes a copy nobody has used instead of building one in the frame: at least
  // `smashersMadeWithLevel`, or as many as the most thrown in one level so far, since a
  // player who throws faster than the content foresaw would otherwise build copies in play
  // level after level. The copies made stay in memory with the level, so only what a level
  // has really needed is made. Each copy is still used once: a thrown smasher stays with its
  // level.
  void PrepareSmashers();
  // How many copies the next level will be made with.
  int32_t SmashersToPrepare() const;
  // addition: add changement to the current value; otherwise set it. Results are clamped.
  void ChangeWidth(float changement, bool addition);
  void ChangePower(int32_t changement, bool addition);
  void ChangeShootingSpeed(float changement, bool addition);
  void OnSmasherDisabled(SmasherController* smasherController);
  void DisableAllSmashers();
  void ResetShooting();
  void UpgradeStartingWidth();
  void UpgradeStartingPower();

  float GetCurrentWidth() const { return currentWidth; }
  int32_t GetCurrentPower() const { return currentPower; }
  float GetCurrentShootingSpeed() const { return currentShootingSpeed; }
  float GetStartingWidth() const { return startingWidth; }
  // The width and power a run starts with after `upgrades` more purchases (0: now), within
  // the limits, as the shop cards show them.
  float RunStartWidth(int upgrades) const;
  int32_t RunStartPower(int upgrades) const;
  int32_t GetStartingPower() const { return startingPower; }
  const std::vector<SmasherController*>& GetSmashers() const { return smashers; }

  void OnCreated() override;
  void OnFirstRun() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  eng::GameObject* TakePreparedSmasher(eng::Transform* parent);

  eng::Transform* spawnPoint = nullptr;
  eng::Prefab smasherPrefab;
  float startingWidth = 1;
  eng::Vec2 widthLimits{0.75f, 3};
  float currentWidth = 1;
  float widthChangePerIncremental = 0.15f;
  int32_t startingPower = 1;
  eng::Vec2 powerLimits{1, 100};
  int32_t currentPower = 1;
  int32_t powerChangePerIncremental = 1;
  float startingShootingSpeed = 1;
  eng::Vec2 shootingSpeedLimits{0.5f, 5};
  float currentShootingSpeed = 1;
  std::vector<SmasherController*> smashers;
  // How many smashers are made ahead with each level; 0: every throw builds its copy. A throw
  // past the prepared ones builds its copy as well.
  int32_t smashersMadeWithLevel = 0;

  std::vector<eng::ObjectId> preparedSmashers_;  // unused copies under the current level
  int32_t thrownThisLevel_ = 0;
  int32_t mostThrownInALevel_ = 0;

  std::vector<SmasherController*> disableScratch_;
};

}  // namespace game
