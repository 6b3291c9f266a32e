// The game tests make and delete data folders at will, and read save files right after a
// save: there every save is written before Save returns. The store's own tests switch the
// background writer back on.
#include "game/flow/SaveStore.h"

namespace {
const bool kInlineSaves = [] {
  game::SaveStore::SetBackgroundWriter(false);
  return true;
}();
}  // namespace
