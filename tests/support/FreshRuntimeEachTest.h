#pragma once
// Every test of the program runs in a runtime of its own (see TestRuntime), so no test reads
// what another left and the order the tests run in cannot matter.
#include <gtest/gtest.h>

#include <memory>

#include "support/TestRuntime.h"

namespace testsupport {

class FreshRuntimeEachTest : public ::testing::EmptyTestEventListener {
 public:
  FreshRuntimeEachTest(void (*resetStatics)(), void (*prepare)()) : resetStatics_(resetStatics), prepare_(prepare) {}
  void OnTestStart(const ::testing::TestInfo&) override {
    runtime_ = std::make_unique<TestRuntime>(resetStatics_, prepare_);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { runtime_.reset(); }

 private:
  void (*resetStatics_)();
  void (*prepare_)();
  std::unique_ptr<TestRuntime> runtime_;
};

// Installs the listener from a static initialiser of the test program (see TestRuntime for
// the two functions).
inline bool InstallFreshRuntimeEachTest(void (*resetStatics)() = nullptr, void (*prepare)() = nullptr) {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRuntimeEachTest(resetStatics, prepare));
  return true;
}

}  // namespace testsupport
