#include "game/economy/RequiredInstance.h"

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace game {

namespace {
// Kinds already reported, kept by the runtime: a fresh one reports again.
struct ReportedMissing : eng::RuntimePart {
  std::set<std::string> kinds;
};

std::set<std::string>& Reported() { return eng::Runtime::Current().Get<ReportedMissing>().kinds; }
}  // namespace

void ReportMissing(const char* what) {
  if (Reported().insert(what).second) eng::Logf(eng::LogLevel::Error, "error: missing in the scene: %s", what);
}

void ForgetReportedMissing() { Reported().clear(); }

}  // namespace game
