#pragma once
// How each game test's runtime starts (see TestRuntime).
#include "game/flow/ProcessStatics.h"
#include "game/flow/SaveStore.h"

namespace gametest {

inline void ResetStatics() { game::ResetProcessStatics(); }

// The game tests make and delete data folders at will, and read save files right after a
// save: there every save is written before Save returns. The store's own tests switch the
// background writer back on.
inline void PrepareRuntime() { game::SaveStore::SetBackgroundWriter(false); }

}  // namespace gametest
