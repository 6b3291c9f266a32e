// Every game test starts from a fresh process state and fresh game statics, whatever ran
// before it.
#include "game/flow/ProcessStatics.h"
#include "support/FreshProcessStateEachTest.h"

namespace {
const bool kInstalled = testsupport::InstallFreshProcessStateEachTest(game::ResetProcessStatics);
}  // namespace
