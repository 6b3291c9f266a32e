#pragma once
#include <deque>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec.h"

namespace eng {
class Transform;
}

namespace game {

// Owns the player's money: the saved balance and the income rate every enemy reward is
// multiplied by. After each change it refreshes the HUD counter and the power and width
// upgrade buttons. It also offers the 3D money explosion: money objects burst out, hang, then
// fly to the HUD's money icon one after another, each crediting its share on arrival.
class MoneyManager : public eng::Component {
  ENG_REFLECT(MoneyManager);

 public:
  enum class SendingMoneyInUI { Coin = 0, FloatingText = 1, Particle = 2 };

  static inline MoneyManager* Instance = nullptr;

  // Balance and income rate are read by the upgrade buttons; they change only through the
  // operations below.
  float totalMoney = 0;
  float playerIncomeRate = 1;

  void EarnMoney(float addition, eng::Vec3 pos);
  bool CheckMoney(float money) const;
  void SpendMoney(float money);
  // upgradeRate is a fraction: 0.15 raises the rate by 15 % of itself.
  void UpgradeIncome(float upgradeRate);
  void ResetMoneyManager();
  void Send3dMoneyObjectsToUI(float moneyVal, std::vector<eng::Vec3> comingPositions);

  // What the current run has earned from kills (after the income rate). The space bar's
  // development money is no earning.
  void StartRunEarnings() { earnedThisRun_ = 0; }
  float EarnedThisRun() const { return earnedThisRun_; }

  // For tests and tools: the reusable 3D money objects, front first.
  const std::deque<eng::Transform*>& moneyPool() const { return moneyPool_3d; }

  void OnCreated() override;
  void OnFirstRun() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void UpdateOthers();
  eng::Transform* GetNextMoney();
  eng::Transform* SpawnMoney();
  eng::Routine PlayMoneyExplosion(float moneyVal, std::vector<eng::Vec3> comingPositions);
  void ProduceNewMoney(eng::Transform* money, eng::Vec3 pos);
  void SendNewMoneysToGold(eng::Transform* money, float incomePerMoney);
  void SaveBalance();

  SendingMoneyInUI sendingMoneyInUI = SendingMoneyInUI::Coin;
  float moneyValPer3dMoneyObj = 5;
  eng::Prefab moneyPrefab_3d;
  std::deque<eng::Transform*> moneyPool_3d;
  float moneyCollectDuration = 0.5f;
  float moneySpawnDuration = 0.5f;
  int minimumMoneyCount = 20;
  eng::Transform* moneyParent = nullptr;

  float earnedThisRun_ = 0;
};

}  // namespace game
