// Every game test runs in a runtime of its own and starts with fresh game statics, whatever ran
// before it.
#include "GameTestRuntime.h"
#include "support/FreshRuntimeEachTest.h"

namespace {
const bool kInstalled = testsupport::InstallFreshRuntimeEachTest(gametest::ResetStatics, gametest::PrepareRuntime);
}  // namespace
