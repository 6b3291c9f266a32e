#include "game/economy/MoneyManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "game/common/Tags.h"
#include "game/economy/IncrementalIncomeController.h"
#include "game/economy/IncrementalLengthController.h"
#include "game/economy/IncrementalPowerController.h"
#include "game/economy/IncrementalWidthController.h"
#include "game/economy/RequiredInstance.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/SavedValues.h"
#include "game/services/ParticleManager.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr const char* kTotalMoneyKey = "totalMoney";
constexpr int kPrebuiltMoneyObjects = 20;
constexpr float kSpaceBarMoney = 500;
// The most money objects one explosion makes: a large sum is fewer objects worth more each.
constexpr int kMostMoneyObjects = 1000;

// A divisor from content: zero, negative or not a number keeps the default.
float PositiveOrCurrent(float given, float current) { return given > 0 && std::isfinite(given) ? given : current; }
int32_t WithinMostMoneyObjects(int32_t given, int32_t) { return std::clamp(given, 0, kMostMoneyObjects); }
}  // namespace

ENG_REGISTER_COMPONENT(MoneyManager);

void MoneyManager::Reflect(eng::TypeBuilder<MoneyManager>& t) {
  t.Enum("sendingMoneyInUI", &MoneyManager::sendingMoneyInUI, {"Coin", "FloatingText", "Particle"})
      .Field("moneyValPer3dMoneyObj", &MoneyManager::moneyValPer3dMoneyObj, PositiveOrCurrent, "a number above 0")
      .Field("moneyPrefab_3d", &MoneyManager::moneyPrefab_3d)
      .Field("minimumMoneyCount", &MoneyManager::minimumMoneyCount, WithinMostMoneyObjects,
             "a whole number from 0 to 1000")
      .Field("moneyParent", &MoneyManager::moneyParent);
}

void MoneyManager::OnCreated() { Instance = this; }

void MoneyManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void MoneyManager::OnFirstRun() {
  totalMoney = RestoredMoney(kTotalMoneyKey, SaveSystem<float>::Load(kTotalMoneyKey, totalMoney), totalMoney);
  if (auto* ui = Required(UIManager::Instance, "UIManager")) ui->UpdateCollectableCounter(totalMoney);
  if (auto* b = Required(IncrementalWidthController::Instance, "IncrementalWidthController"))
    b->CheckMoneyEnough();
  if (auto* b = Required(IncrementalPowerController::Instance, "IncrementalPowerController"))
    b->CheckMoneyEnough();
  // Income and length marked themselves when they became active, before the balance was
  // loaded; without this a returning player would see them unaffordable on the first screen.
  if (auto* b = IncrementalIncomeController::Instance) b->CheckMoneyEnough();
  if (auto* b = IncrementalLengthController::Instance) b->CheckMoneyEnough();
  if (moneyPrefab_3d)
    for (int i = 0; i < kPrebuiltMoneyObjects; ++i) moneyPool_3d.push_back(SpawnMoney());
}

void MoneyManager::OnFrame() {
  // A test and demo aid kept in every build: not saved until the next change of the balance.
  if (world().input().GetKeyDown(eng::Key::Space)) {
    totalMoney += kSpaceBarMoney;
    UpdateOthers();
  }
}

void MoneyManager::SaveBalance() { SaveSystem<float>::Save(kTotalMoneyKey, totalMoney); }

void MoneyManager::EarnMoney(float addition, eng::Vec3 pos) {
  if (addition == 0) return;
  const float credited = playerIncomeRate * addition;
  totalMoney += credited;
  // The balance stays a number a save can restore: past the largest float it stays there.
  if (std::isinf(totalMoney) && totalMoney > 0) totalMoney = std::numeric_limits<float>::max();
  SaveBalance();
  earnedThisRun_ += credited;
  switch (sendingMoneyInUI) {
    case SendingMoneyInUI::Particle:
      if (auto* fx = Required(ParticleManager::Instance, "ParticleManager"))
        fx->Play(particle_tags::kOnMoneyTaken, pos);
      break;
    case SendingMoneyInUI::FloatingText:
      if (auto* ui = Required(UIManager::Instance, "UIManager")) ui->FloatMoneyText(pos, credited);
      break;
    case SendingMoneyInUI::Coin:
      if (auto* ui = Required(UIManager::Instance, "UIManager")) ui->SendCoinsToMoneyBar(credited, pos);
      break;
  }
  UpdateOthers();
}

bool MoneyManager::CheckMoney(float money) const { return totalMoney >= money; }

void MoneyManager::SpendMoney(float money) {
  if (!(totalMoney >= money)) return;
  totalMoney = std::max(totalMoney - money, 0.0f);
  SaveBalance();
  UpdateOthers();
}

void MoneyManager::UpgradeIncome(float upgradeRate) {
  playerIncomeRate = playerIncomeRate + playerIncomeRate * upgradeRate;
}

void MoneyManager::ResetMoneyManager() {
  // A level reset keeps the balance and the income rate.
}

void MoneyManager::UpdateOthers() {
  if (auto* ui = Required(UIManager::Instance, "UIManager")) ui->UpdateCollectableCounter(totalMoney);
  if (auto* b = Required(IncrementalPowerController::Instance, "IncrementalPowerController"))
    b->CheckMoneyEnough();
  if (auto* b = Required(IncrementalWidthController::Instance, "IncrementalWidthController"))
    b->CheckMoneyEnough();
  // Income and length keep their not-enough images until they refresh themselves, but their
  // colours follow the balance, so a card never looks affordable when it is not.
  if (auto* b = IncrementalIncomeController::Instance) b->RefreshLook();
  if (auto* b = IncrementalLengthController::Instance) b->RefreshLook();
}

void MoneyManager::Send3dMoneyObjectsToUI(float moneyVal, std::vector<eng::Vec3> comingPositions) {
  if (!(moneyVal > 0)) return;
  // Without a point to burst from there is nothing to place; without a template nothing to
  // show. Both would otherwise fault in the routine.
  if (comingPositions.empty()) {
    eng::Log(eng::LogLevel::Error, "error: MoneyManager: a money explosion needs at least one position");
    return;
  }
  if (!moneyPrefab_3d) {
    eng::Log(eng::LogLevel::Error, "error: MoneyManager: a money explosion needs moneyPrefab_3d");
    return;
  }
  StartRoutine(PlayMoneyExplosion(moneyVal, std::move(comingPositions)));
}

eng::Routine MoneyManager::PlayMoneyExplosion(float moneyVal, std::vector<eng::Vec3> comingPositions) {
  // In double so that a zero or tiny worth per object cannot overflow the conversion.
  const double count = std::floor(double(moneyVal / moneyValPer3dMoneyObj));
  int n = count >= double(INT_MAX) ? INT_MAX : (count > double(INT_MIN) ? int(count) : INT_MIN);
  if (n < minimumMoneyCount) n = minimumMoneyCount;
  if (n > kMostMoneyObjects) n = kMostMoneyObjects;
  if (n < 1) co_return;  // a minimum of 0 or below and a small value: nothing to divide by
  const float incomePerMoney = moneyVal / static_cast<float>(n);
  const float spawnStep = moneySpawnDuration / static_cast<float>(n);
  const float collectStep = moneyCollectDuration / static_cast<float>(n);

  std::vector<eng::Transform*> moneyTransforms;
  moneyTransforms.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    eng::Transform* money = GetNextMoney();
    ProduceNewMoney(money, comingPositions[size_t(i) % comingPositions.size()]);
    moneyTransforms.push_back(money);
    co_await eng::WaitSeconds(spawnStep);
  }
  co_await eng::WaitSeconds(0.25f);
  for (int i = 0; i < n; ++i) {
    co_await eng::WaitSeconds(collectStep);
    SendNewMoneysToGold(moneyTransforms[size_t(i)], incomePerMoney);
  }
}

eng::Transform* MoneyManager::GetNextMoney() {
  eng::Transform* money = nullptr;
  if (moneyPool_3d.empty() || moneyPool_3d.front()->gameObject().activeSelf()) {
    money = SpawnMoney();
  } else {
    money = moneyPool_3d.front();
    moneyPool_3d.pop_front();
  }
  moneyPool_3d.push_back(money);
  return money;
}

eng::Transform* MoneyManager::SpawnMoney() {
  eng::GameObject* copy = eng::Instantiate(moneyPrefab_3d, nullptr);
  return &copy->transform();
}

void MoneyManager::ProduceNewMoney(eng::Transform* money, eng::Vec3 pos) {
  eng::Random& random = world().random();
  money->gameObject().SetActive(true);
  money->SetPosition(pos);
  money->SetRotation(random.Rotation());
  money->SetLocalScale({0, 0, 0});
  money->SetParent(moneyParent, true);
  const float s = random.Range(0.75f, 1.25f);
  eng::DoScale(*money, {s, s, s}, 0.5f);
  const eng::Vec3 inSphere = random.InsideUnitSphere();
  eng::DoLocalMove(*money, inSphere, 0.5f);
  eng::DoRotate(*money, random.Rotation(), 0.5f);
  eng::Platform::haptics().MediumImpact();
}

void MoneyManager::SendNewMoneysToGold(eng::Transform* money, float incomePerMoney) {
  eng::DoScale(*money, {0.2f, 0.2f, 0.2f}, 1.0f).OnComplete([money] {
    eng::DoScale(*money, {0, 0, 0}, 0.1f).SetEase(eng::Easing::OutBack);
  });
  eng::Vec3 target{};
  if (auto* ui = Required(UIManager::Instance, "UIManager")) target = ui->GetTotalMoneyIconScreenPoint();
  if (moneyParent) target = moneyParent->InverseTransformPoint(target);
  eng::World* w = &world();
  eng::GameObject* self = &gameObject();
  const eng::ObjectId selfId = self->id();
  eng::DoLocalMove(*money, target, 1.0f).OnComplete([this, w, self, selfId, incomePerMoney] {
    if (!w->IsAlive(self, selfId)) return;  // the manager went first: nobody to credit
    totalMoney += incomePerMoney;
    UpdateOthers();
    eng::Platform::haptics().MediumImpact();
    SaveBalance();
  });
}

}  // namespace game
