#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/PointerHandlers.h"
#include "game/economy/UpgradeRules.h"

namespace eng {
class GameObject;
class UIImage;
class UIText;
}  // namespace eng

namespace game {

// One upgrade button on the start screen: a level, a price that grows by costUpgradeRate
// percent per level, a price text, a level text and a not-enough-money image. Every kind
// buys the same way; what differs is in its UpgradeRules row.
class IncrementalButton : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
  ENG_REFLECT(IncrementalButton);

 public:
  // The three ways a card reads at a glance.
  enum class Look { Affordable, CannotAfford, Max };

  // Bound to the UI button's click in the scene.
  void OnClick();
  // Bound to the not-enough image, which lies over the card and takes its presses: a press
  // the player cannot pay for says so (a buzz and a shake) and buys nothing.
  void OnClickLocked();
  // Shows the not-enough image while the upgrade cannot be bought (or is complete).
  void CheckMoneyEnough();
  // Re-colours the card for the balance now, leaving the not-enough image as it is: every
  // change of the balance does this for every card, so no card looks buyable when it is not.
  void RefreshLook() { ApplyLook(); }
  // Sets the level and its price without applying any effect; saves the level if asked.
  void SetLevel(int level, bool save);
  // The highest level purchases can reach: the first whose price is no longer a finite
  // amount (no balance pays for the next), and at most kMaxUpgradeLevel; for a capped button
  // at most its maxLevel.
  int HighestLevel() const;
  void UpdateTexts();
  void UpdatePriceText();
  // What a purchase gives, now and after the next one (see UpgradeRules' figures).
  UpgradeFigures Figures() const { return rules().figures(*this); }
  // Once a run starts: floats what was bought since the last run began over the runner
  // ("+1 POWER"), `row` lines above the others shown at the same moment. False when nothing
  // was bought (or the card has nothing to say).
  bool AnnounceBoughtSinceLastRun(int row);

  Look GetLook() const;
  int GetLevel() const { return level; }
  float GetCurrentCost() const { return currentCost; }
  UpgradeKind kind() const { return kind_; }

  void OnEnabled() override;
  void OnFirstRun() override;
  // The pressed state: the card sinks while the finger is down on it.
  void OnPointerDown(const eng::PointerEventData& e) override;
  void OnPointerUp(const eng::PointerEventData& e) override;

  // One step of the price rule, in 32-bit floats in this exact order (product, division by
  // 100, sum), so that k purchases and SetLevel(k + 1) agree bit for bit.
  static float RaisedCost(float cost, float costUpgradeRate);

 protected:
  explicit IncrementalButton(UpgradeKind kind) : kind_(kind) {}
  bool AtCap() const;
  // Whether the card sells anything at all (the length card does not, for now).
  virtual bool OffersPurchase() const { return true; }
  void ApplyLook();
  // What pops, sinks and shakes: the button's parent, which holds the card and what lies
  // over it (the not-enough and MAX images).
  eng::Transform& Card();

  eng::GameObject* notEnoughImgGO = nullptr;
  eng::UIText* levelText = nullptr;
  eng::UIText* costText = nullptr;
  float startingCost = 5;
  float costUpgradeRate = 15;  // percent
  float currentCost = 5;
  int level = 1;
  int maxLevel = 5;  // read only by capped kinds

  // The looks: the card's colour for each, the price's colour while it can or cannot be paid,
  // and an image shown over everything once the upgrade is complete. All optional.
  eng::UIImage* cardImage = nullptr;
  eng::Color affordableColor{0.18f, 0.5f, 0.93f, 1};
  eng::Color cannotAffordColor{0.32f, 0.4f, 0.52f, 1};
  eng::Color maxColor{0.98f, 0.7f, 0.1f, 1};
  eng::Color priceAffordableColor{1, 0.88f, 0.3f, 1};
  eng::Color priceShortColor{1, 0.55f, 0.52f, 1};
  eng::GameObject* maxImgGO = nullptr;
  // How the price reads; "{cost}" stands for the short money text ("{cost}$" gives 5.8$).
  std::string costTextStr = "{cost}";
  // How the level reads; "{level}" stands for the number ("LEVEL {level}"). "MAX" at the cap.
  std::string levelTextStr = "{level}";
  // What a purchase gives: "{now}" and "{next}" stand for the figures ("1 → 2"); at the cap
  // only effectAtCapStr ("{now}").
  eng::UIText* effectText = nullptr;
  std::string effectTextStr = "{now} → {next}";
  std::string effectAtCapStr = "{now}";
  // Announced at the start of the next run after purchases: "{gain}" is the rise since the last
  // run began, "{now}" the figure now ("+{gain} POWER" reads +1 POWER). Empty: no announcement.
  std::string boughtTextStr;
  eng::Color boughtTextColor{1, 0.88f, 0.3f, 1};

 private:
  const UpgradeRules& rules() const { return RulesOf(kind_); }
  UpgradeKind kind_;
  int boughtSinceRun_ = 0;
  eng::Vec3 cardHome_{};  // where the card rests, taken before its first shake
  bool cardHomeKnown_ = false;
  float figureBeforeBuying_ = 0;  // the figure when the first of those purchases was made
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
