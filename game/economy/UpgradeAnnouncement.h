#pragma once

namespace game {

// At the start of a run: each upgrade bought since the last run began floats over the runner
// ("+1 POWER", "+12% WIDTH"), one line each, so the purchase is felt where it acts.
void AnnounceUpgradesBought();

}  // namespace game
