#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/NumberFormat.h"
#include "engine/platform/Platform.h"

namespace {

// What a runtime holds is its own: a second one starts fresh, and the first is as it was once
// the second has gone.
TEST(Runtime, ANewRuntimeStartsFreshAndTheOneBeforeComesBack) {
  eng::Runtime& outer = eng::Runtime::Current();
  eng::SetLogEcho(false);
  eng::Log("outer line");
  eng::SetContentRoot("/outer/content");
  eng::UseDecimalSeparator(",", "test");
  eng::Platform::InstallRecorders().analytics.CustomEvent("outer_event", {});
  const std::string outerData = eng::DataDirectory();
  {
    eng::Runtime inner;
    inner.MakeCurrent();
    EXPECT_EQ(&eng::Runtime::Current(), &inner);
    EXPECT_TRUE(eng::LogLines().empty());
    EXPECT_NE(eng::ContentRoot(), "/outer/content");
    EXPECT_EQ(eng::DecimalSeparator(), '.');
    auto& recorder = dynamic_cast<eng::RecordingAnalytics&>(eng::Platform::analytics());
    EXPECT_TRUE(recorder.events.empty());
    eng::SetDataDirectory(outerData + "/elsewhere");
    eng::SetLogEcho(false);
    eng::Log("inner line");
  }
  EXPECT_EQ(&eng::Runtime::Current(), &outer);
  EXPECT_EQ(eng::LogLines(), std::vector<std::string>{"outer line"});
  EXPECT_EQ(eng::ContentRoot(), "/outer/content");
  EXPECT_EQ(eng::DecimalSeparator(), ',');
  EXPECT_EQ(eng::DataDirectory(), outerData);
  auto& recorder = dynamic_cast<eng::RecordingAnalytics&>(eng::Platform::analytics());
  ASSERT_EQ(recorder.events.size(), 1u);
}

// A world reaches the runtime it was given, and making the world current makes its runtime current.
TEST(Runtime, AWorldKeepsItsRuntimeAndMakesItCurrent) {
  eng::Runtime mine;
  {
    eng::World world(mine);
    EXPECT_EQ(&world.runtime(), &mine);
    EXPECT_EQ(&eng::Runtime::Current(), &mine);
  }
  eng::World other;  // made with the current runtime
  EXPECT_EQ(&other.runtime(), &mine);
}

// Parts go in the reverse order of their making, so one that reaches an earlier part as it
// goes finds it still there; one it makes anew while going goes too.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}
struct FirstPart : eng::RuntimePart {
  std::string name = "first";
  ~FirstPart() override { Events().push_back("first gone"); }
};
struct LatePart : eng::RuntimePart {
  ~LatePart() override { Events().push_back("late gone"); }
};
struct SecondPart : eng::RuntimePart {
  eng::Runtime* runtime = nullptr;
  ~SecondPart() override {
    Events().push_back("second gone, saw " + runtime->Get<FirstPart>().name);
    runtime->Get<LatePart>();
  }
};

TEST(Runtime, PartsGoLastMadeFirst) {
  Events().clear();
  {
    eng::Runtime runtime;
    runtime.Get<FirstPart>();
    runtime.Get<SecondPart>().runtime = &runtime;
    EXPECT_EQ(&runtime.Get<FirstPart>(), &runtime.Get<FirstPart>());
  }
  EXPECT_EQ(Events(), (std::vector<std::string>{"second gone, saw first", "late gone", "first gone"}));
}

}  // namespace
