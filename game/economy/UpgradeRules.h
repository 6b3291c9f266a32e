#pragma once
#include <string>

namespace game {

class IncrementalButton;

enum class UpgradeKind { Income, Length, Power, Width };

// What a card says one purchase gives: the figure now and after one more purchase, in the
// terms the player sees in play (the income rate, the number on a smasher, its width).
struct UpgradeFigures {
  bool shown = false;  // false: the kind has no figure to show (or its owner is missing)
  float now = 0;
  float next = 0;
};

// Everything in which the four upgrade buttons differ, one row per kind (UpgradeRules.cpp).
// The rest of a purchase is the same for all of them (IncrementalButton).
struct UpgradeRules {
  const char* saveKey;
  // Capped buttons show "MAX" and "-" at maxLevel and count as unaffordable there.
  bool capped;
  // The owner of the button's effect restores it at start; otherwise the button restores
  // its own saved level and replays its effect level - 1 times.
  bool restoresOwnLevel;
  // Step 4 of a purchase: what buying changes in the game.
  void (*applyEffect)(IncrementalButton& bought);
  // Step 8 of a purchase: the other buttons whose marks a purchase can change.
  void (*refreshAfterPurchase)(IncrementalButton& bought);
  UpgradeFigures (*figures)(const IncrementalButton& card);
  // A figure as the card writes it ("x1.12", "2", "112%"), and a rise from one figure to
  // another as the next run announces it ("6%", "1", "12%").
  std::string (*figureText)(float figure);
  std::string (*gainText)(float before, float now);
};

const UpgradeRules& RulesOf(UpgradeKind kind);

}  // namespace game
