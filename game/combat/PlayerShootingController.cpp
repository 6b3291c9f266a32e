#include "game/combat/PlayerShootingController.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "game/combat/SmasherController.h"
#include "game/common/RangeClamp.h"
#include "game/common/Rounding.h"
#include "game/economy/IncrementalPowerController.h"
#include "game/economy/IncrementalWidthController.h"
#include "game/flow/LevelManager.h"
#include "game/services/SoundManager.h"
#include "game/common/Tags.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/SavedValues.h"
#include "game/player/PlayerVisualController.h"

namespace game {

ENG_REGISTER_COMPONENT(PlayerShootingController);

namespace {
// Smashers made ahead with every level load. Each is a whole copy made again at each load, so
// a count far past what a level throws (160 ship) would stall every start of a level.
constexpr int32_t kMostSmashersMadeWithLevel = 2000;
int32_t WithinMostSmashers(int32_t given, int32_t) { return std::clamp(given, 0, kMostSmashersMadeWithLevel); }

// Content may set a large power step and a save a high level: summed wide, kept in 32 bits,
// and the power limits bring it back in ChangePower.
int32_t SaturatedInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

void PlayerShootingController::Reflect(eng::TypeBuilder<PlayerShootingController>& t) {
  t.Field("spawnPoint", &PlayerShootingController::spawnPoint)
      .Field("smasherPrefab", &PlayerShootingController::smasherPrefab)
      .Field("startingWidth", &PlayerShootingController::startingWidth)
      .Field("widthLimits", &PlayerShootingController::widthLimits)
      .Field("currentWidth", &PlayerShootingController::currentWidth)
      .Field("widthChangePerIncremental", &PlayerShootingController::widthChangePerIncremental)
      .Field("startingPower", &PlayerShootingController::startingPower)
      .Field("powerLimits", &PlayerShootingController::powerLimits)
      .Field("currentPower", &PlayerShootingController::currentPower)
      .Field("powerChangePerIncremental", &PlayerShootingController::powerChangePerIncremental)
      .Field("startingShootingSpeed", &PlayerShootingController::startingShootingSpeed)
      .Field("shootingSpeedLimits", &PlayerShootingController::shootingSpeedLimits)
      .Field("currentShootingSpeed", &PlayerShootingController::currentShootingSpeed)
      .Field("smashersMadeWithLevel", &PlayerShootingController::smashersMadeWithLevel, WithinMostSmashers,
             "a whole number from 0 to 2000")
      .Method("Shoot", &PlayerShootingController::Shoot)
      .Method("DisableAllSmashers", &PlayerShootingController::DisableAllSmashers)
      .Method("ResetShooting", &PlayerShootingController::ResetShooting)
      .Method("UpgradeStartingWidth", &PlayerShootingController::UpgradeStartingWidth)
      .Method("UpgradeStartingPower", &PlayerShootingController::UpgradeStartingPower);
}

void PlayerShootingController::OnCreated() { Instance = this; }

void PlayerShootingController::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void PlayerShootingController::OnFirstRun() {
  auto* widthButton = IncrementalWidthController::Instance;
  const int32_t widthLevel = RestoredUpgradeLevel("widthLevel", SaveSystem<int32_t>::Load("widthLevel", 1),
                                                  widthButton ? widthButton->HighestLevel() : kMaxUpgradeLevel);
  startingWidth = startingWidth + widthChangePerIncremental * float(widthLevel - 1);
  ChangeWidth(startingWidth, false);
  if (IncrementalWidthController::Instance) IncrementalWidthController::Instance->SetLevel(widthLevel, false);

  auto* powerButton = IncrementalPowerController::Instance;
  const int32_t powerLevel = RestoredUpgradeLevel("powerLevel", SaveSystem<int32_t>::Load("powerLevel", 1),
                                                  powerButton ? powerButton->HighestLevel() : kMaxUpgradeLevel);
  startingPower = SaturatedInt32(int64_t(startingPower) + int64_t(powerChangePerIncremental) * (powerLevel - 1));
  ChangePower(startingPower, false);
  if (IncrementalPowerController::Instance) IncrementalPowerController::Instance->SetLevel(powerLevel, false);

  ChangeShootingSpeed(startingShootingSpeed, false);
}

void PlayerShootingController::OnFrame() {
  if (world().input().GetKeyDown(eng::Key::S)) Shoot();
}

int32_t PlayerShootingController::SmashersToPrepare() const {
  if (!smasherPrefab || smashersMadeWithLevel <= 0) return 0;
  return std::max({smashersMadeWithLevel, mostThrownInALevel_, thrownThisLevel_});
}

void PlayerShootingController::PrepareSmashers() {
  preparedSmashers_.clear();
  mostThrownInALevel_ = std::max(mostThrownInALevel_, thrownThisLevel_);
  thrownThisLevel_ = 0;
  if (!smasherPrefab || smashersMadeWithLevel <= 0) return;
  eng::Transform* parent = LevelManager::Instance ? LevelManager::Instance->GetLevelTransform() : nullptr;
  const int32_t count = std::max(smashersMadeWithLevel, mostThrownInALevel_);
  preparedSmashers_.reserve(size_t(count));
  // The level's throws and their end-of-level walk have room too.
  smashers.reserve(size_t(count));
  disableScratch_.reserve(size_t(count));
  eng::World& w = world();
  for (int32_t i = 0; i < count; ++i) {
    // Switched off inside the batch, the copy gets no callbacks until a throw switches it on:
    // then it is created, enabled and first run just as a copy made at that moment.
    w.BeginBatch();
    eng::GameObject* copy = eng::Instantiate(smasherPrefab, parent);
    if (copy) copy->SetActive(false);
    w.EndBatch();
    if (!copy) return;
    preparedSmashers_.push_back(copy->id());
  }
  // Taken from the back: the first made is thrown first.
  std::reverse(preparedSmashers_.begin(), preparedSmashers_.end());
}

eng::GameObject* PlayerShootingController::TakePreparedSmasher(eng::Transform* parent) {
  while (!preparedSmashers_.empty()) {
    eng::GameObject* copy = world().Resolve(preparedSmashers_.back());
    preparedSmashers_.pop_back();
    // Only a copy still unused under the level in play: a level change leaves the others.
    if (copy && !copy->activeSelf() && copy->transform().parent() == parent) return copy;
  }
  return nullptr;
}

void PlayerShootingController::Shoot() {
  if (!smasherPrefab) return;
  eng::Transform* parent = LevelManager::Instance ? LevelManager::Instance->GetLevelTransform() : nullptr;
  const eng::Vec3 at = spawnPoint ? spawnPoint->position() : transform().position();
  eng::GameObject* copy = TakePreparedSmasher(parent);
  ++thrownThisLevel_;
  if (copy) {
    copy->transform().SetPosition(at);
    copy->transform().SetRotation(eng::Quat::Identity());
    copy->SetActive(true);
  } else {
    copy = eng::Instantiate(smasherPrefab, parent, at, eng::Quat::Identity());
  }
  if (!copy) return;
  if (auto* sound = SoundManager::Instance) sound->Play(sound_tags::kThrow);
  SmasherController* smasher = copy->GetComponent<SmasherController>();
  if (!smasher) {
    eng::Logf("PlayerShootingController: the smasher template \"%s\" has no SmasherController",
              smasherPrefab.data->path.c_str());
    return;
  }

  // The stats are taken when the timer ends, not now: a gate passed right after the throw
  // still counts for this smasher.
  // Two words of capture stay in the callback's own buffer: a throw allocates nothing.
  eng::World* w = &world();
  const eng::ObjectId smasherId = copy->id();
  eng::DoFloat(*copy, 0.0f, 0.0f, 0.1f, [](float) {}).OnComplete([w, smasherId] {
    eng::GameObject* thrown = w->Resolve(smasherId);
    auto* smasher = thrown ? thrown->GetComponent<SmasherController>() : nullptr;
    PlayerShootingController* shooter = Instance;
    if (!smasher || !shooter) return;
    smasher->SetWidth(shooter->currentWidth);
    smasher->SetPower(shooter->currentPower);
  });

  smashers.push_back(smasher);
}

void PlayerShootingController::ChangeWidth(float changement, bool addition) {
  const float width = addition ? currentWidth + changement : changement;
  currentWidth = ClampToRange(width, widthLimits);
}

void PlayerShootingController::ChangePower(int32_t changement, bool addition) {
  // Summed wide: two large 32-bit values must not overflow before the clamp brings them back.
  const int64_t sum = int64_t(addition ? currentPower : 0) + int64_t(changement);
  currentPower = RoundToInt(ClampToRange(float(sum), powerLimits));
}

void PlayerShootingController::ChangeShootingSpeed(float changement, bool addition) {
  const float speed = addition ? currentShootingSpeed + changement : changement;
  currentShootingSpeed = ClampToRange(speed, shootingSpeedLimits);
  eng::Logf("%g", double(currentShootingSpeed));
  if (PlayerVisualController::Instance) PlayerVisualController::Instance->SetShootingAnimSpeed(currentShootingSpeed);
}

void PlayerShootingController::OnSmasherDisabled(SmasherController* smasherController) {
  if (!smasherController) return;
  auto it = std::find(smashers.begin(), smashers.end(), smasherController);
  if (it != smashers.end()) smashers.erase(it);
}

void PlayerShootingController::DisableAllSmashers() {
  // Each smasher removes itself from `smashers` as it goes inactive, so walk a copy.
  disableScratch_.assign(smashers.begin(), smashers.end());
  for (SmasherController* s : disableScratch_) s->gameObject().SetActive(false);
  disableScratch_.clear();
  smashers.clear();
}

void PlayerShootingController::ResetShooting() {
  DisableAllSmashers();
  ChangeWidth(startingWidth, false);
  ChangePower(startingPower, false);
  ChangeShootingSpeed(startingShootingSpeed, false);
}

float PlayerShootingController::RunStartWidth(int upgrades) const {
  float width = startingWidth;
  for (int i = 0; i < upgrades; ++i) width = width + widthChangePerIncremental;  // as the purchases add
  return ClampToRange(width, widthLimits);
}

int32_t PlayerShootingController::RunStartPower(int upgrades) const {
  const int32_t power = SaturatedInt32(int64_t(startingPower) + int64_t(powerChangePerIncremental) * upgrades);
  return RoundToInt(ClampToRange(float(power), powerLimits));
}

void PlayerShootingController::UpgradeStartingWidth() {
  startingWidth = startingWidth + widthChangePerIncremental;
  ChangeWidth(startingWidth, false);
}

void PlayerShootingController::UpgradeStartingPower() {
  startingPower = SaturatedInt32(int64_t(startingPower) + powerChangePerIncremental);
  ChangePower(startingPower, false);
}

}  // namespace game
