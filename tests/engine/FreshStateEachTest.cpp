// Every engine test starts from a fresh process state, whatever ran before it.
#include "support/FreshProcessStateEachTest.h"

namespace {
const bool kInstalled = testsupport::InstallFreshProcessStateEachTest();
}  // namespace
