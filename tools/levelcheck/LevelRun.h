#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelcheck/SteeringPolicy.h"

namespace levelcheck {

enum class Outcome { Won, Lost, TimedOut, Broken };
const char* OutcomeName(Outcome o);

// What a player brings to a level: the upgrade levels bought so far and the balance.
struct Wallet {
  int incomeLevel = 1, powerLevel = 1, widthLevel = 1;
  float money = 0;
};

// The shop as a run found it after the player's purchases: the next price of each upgrade
// (0 once complete).
struct ShopPrices {
  float income = 0, power = 0, width = 0;
};

struct RunResult {
  Outcome outcome = Outcome::Broken;
  double seconds = 0;        // from the tap to the win or the loss
  int kills = 0;
  float money = 0;           // earned in this run
  Wallet afterShopping;      // the upgrades and balance the run started with, after buying
  Wallet atEnd;              // ... and what the player leaves with (the balance grown)
  ShopPrices prices;         // the next prices after buying
  int leftAtFinish = -1;     // enemies in chase when the runner crossed the finish line; -1: never
  float closest = 0;         // nearest a live enemy came to the runner before the finish line
  float closestAtZ = 0;      // where the runner was then (or where it was caught)
  int mostEnemies = 0;       // enemies active at once at most (alive or still flattening): what the pool must hold
  float speed = 1, width = 1;  // shooting stats at the end
  int power = 1;
  float leastSeen = 1;       // the least of the runner's outline in sight (runnerVisible), every third frame
  std::string leastSeenMoment;  // when and where that was, and what hid the most of it ("" when all was seen)
  std::vector<std::string> gateProblems;  // gates whose shown value disagrees with what they do
  std::string error;         // for Broken
};

struct RunSettings {
  int level = 1;
  uint64_t seed = 1;
  float frameTime = 1.0f / 60.0f;
  std::string contentDir;  // empty: the build's content folder
  Wallet wallet;           // saved before the level starts
  bool shop = false;       // spend the balance on upgrades before the tap, cheapest first
};

// Plays one level from a fresh save (only "lastLevelNum" and the wallet set) with one steering policy,
// headless, as a player's finger would: a tap on the start gate, then drags on the steering
// surface.
RunResult PlayLevel(const RunSettings& settings, SteeringPolicy& policy);

}  // namespace levelcheck
