#pragma once

namespace game {

class IncrementalButton;

enum class UpgradeKind { Income, Length, Power, Width };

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
};

const UpgradeRules& RulesOf(UpgradeKind kind);

}  // namespace game
