#pragma once
// A runtime of the test's own, current while it lives, with a data folder of its own: what the
// test sees of caches, log, services and saves starts fresh. When it goes, the layer's statics
// are reset, the runtime ends (the save store writes out and lets go of its folder), and only
// then the folder goes, so nothing is written into it afterwards.
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/platform/DataDirectory.h"
#include "support/UniqueTempDir.h"

namespace testsupport {

class TestRuntime {
 public:
  // `resetStatics` is a layer's reset of its statics (the game's Instances and switches);
  // `prepare` sets the new runtime up as the layer's tests want it.
  explicit TestRuntime(void (*resetStatics)() = nullptr, void (*prepare)() = nullptr)
      : resetStatics_(resetStatics), dataDir_("data") {
    if (resetStatics_) resetStatics_();
    runtime_ = std::make_unique<eng::Runtime>();
    runtime_->MakeCurrent();
    eng::SetDataDirectory(dataDir_.path().string());
    if (prepare) prepare();
  }
  ~TestRuntime() {
    if (resetStatics_) resetStatics_();  // no Instance left pointing into the test's objects
    runtime_.reset();
  }
  TestRuntime(const TestRuntime&) = delete;
  TestRuntime& operator=(const TestRuntime&) = delete;

  eng::Runtime& runtime() { return *runtime_; }

 private:
  void (*resetStatics_)();
  UniqueTempDir dataDir_;  // made before the runtime and removed after it
  std::unique_ptr<eng::Runtime> runtime_;
};

}  // namespace testsupport
