#pragma once
// Log.h comes along: files that report a missing manager usually log other lines too.
#include "engine/core/Log.h"

namespace game {

// Logs "error: missing in the scene: <what>" the first time a kind is found missing.
void ReportMissing(const char* what);
// Starts the once-per-kind memory afresh (a new scene, a test).
void ForgetReportedMissing();

// Managers and buttons are expected in the scene from the start. A scene without one would
// otherwise crash on the first call; instead the step is skipped, with one log line per
// missing kind.
template <class T>
T* Required(T* instance, const char* what) {
  if (!instance) ReportMissing(what);
  return instance;
}

}  // namespace game
