// Every engine test runs in a runtime of its own, whatever ran before it.
#include "support/FreshRuntimeEachTest.h"

namespace {
const bool kInstalled = testsupport::InstallFreshRuntimeEachTest();
}  // namespace
