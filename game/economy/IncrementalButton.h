#pragma once
#include "engine/core/Component.h"
#include "game/economy/UpgradeRules.h"

namespace eng {
class GameObject;
class UIText;
}  // namespace eng

namespace game {

// One upgrade button on the start screen: a level, a price that grows by costUpgradeRate
// percent per level, a price text, a level text and a not-enough-money image. Every kind
// buys the same way; what differs is in its UpgradeRules row.
class IncrementalButton : public eng::Component {
  ENG_REFLECT(IncrementalButton);

 public:
  // Bound to the UI button's click in the scene.
  void OnClick();
  // Shows the not-enough image while the upgrade cannot be bought (or is complete).
  void CheckMoneyEnough();
  // Sets the level and its price without applying any effect; saves the level if asked.
  void SetLevel(int level, bool save);
  // The highest level purchases can reach: the first whose price is no longer a finite
  // amount (no balance pays for the next), and at most kMaxUpgradeLevel.
  int HighestLevel() const;
  void UpdateTexts();

  int GetLevel() const { return level; }
  float GetCurrentCost() const { return currentCost; }
  UpgradeKind kind() const { return kind_; }

  void OnEnabled() override;
  void OnFirstRun() override;

  // One step of the price rule, in 32-bit floats in this exact order (product, division by
  // 100, sum), so that k purchases and SetLevel(k + 1) agree bit for bit.
  static float RaisedCost(float cost, float costUpgradeRate);

 protected:
  explicit IncrementalButton(UpgradeKind kind) : kind_(kind) {}
  bool AtCap() const;

  eng::GameObject* notEnoughImgGO = nullptr;
  eng::UIText* levelText = nullptr;
  eng::UIText* costText = nullptr;
  float startingCost = 5;
  float costUpgradeRate = 15;  // percent
  float currentCost = 5;
  int level = 1;
  int maxLevel = 5;  // read only by capped kinds

 private:
  const UpgradeRules& rules() const { return RulesOf(kind_); }
  UpgradeKind kind_;
};

// Gives each kind its own class-wide Instance, published when its object is created.
template <class Self, UpgradeKind Kind>
class IncrementalButtonOf : public IncrementalButton {
 public:
  static inline Self* Instance = nullptr;

  IncrementalButtonOf() : IncrementalButton(Kind) {}
  void OnCreated() override { Instance = static_cast<Self*>(this); }
  void OnDestroyed() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace game
