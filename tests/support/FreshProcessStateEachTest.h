#pragma once
// Before every test of the program: the process-wide state back to a fresh start (see
// eng::ResetProcessState), then a data folder of the test's own, so no test reads what another
// left and the order the tests run in cannot matter. `alsoReset` adds a layer's own reset.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/DataDirectory.h"
#include "engine/runtime/ProcessState.h"
#include "support/UniqueTempDir.h"

namespace testsupport {

class FreshProcessStateEachTest : public ::testing::EmptyTestEventListener {
 public:
  explicit FreshProcessStateEachTest(void (*alsoReset)() = nullptr) : alsoReset_(alsoReset) {}
  void OnTestStart(const ::testing::TestInfo&) override {
    if (alsoReset_) alsoReset_();
    eng::ResetProcessState();
    dataDir_ = std::make_unique<UniqueTempDir>("data");
    eng::SetDataDirectory(dataDir_->path().string());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (alsoReset_) alsoReset_();  // lets go of the folder before it goes
    dataDir_.reset();
  }

 private:
  void (*alsoReset_)();
  std::unique_ptr<UniqueTempDir> dataDir_;
};

// Installs the listener from a static initialiser of the test program.
inline bool InstallFreshProcessStateEachTest(void (*alsoReset)() = nullptr) {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessStateEachTest(alsoReset));
  return true;
}

}  // namespace testsupport
