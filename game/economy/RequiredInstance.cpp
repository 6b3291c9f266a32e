#include "game/economy/RequiredInstance.h"

#include <set>
#include <string>

#include "engine/core/Log.h"

namespace game {

namespace {
std::set<std::string>& Reported() {
  static std::set<std::string> reported;
  return reported;
}
}  // namespace

void ReportMissing(const char* what) {
  if (Reported().insert(what).second) eng::Logf(eng::LogLevel::Error, "error: missing in the scene: %s", what);
}

void ForgetReportedMissing() { Reported().clear(); }

}  // namespace game
