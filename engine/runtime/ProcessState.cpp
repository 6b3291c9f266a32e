/*
 * Resets process-wide state by calling each subsystem's own setter or clearing function in turn.
 */
#include "engine/runtime/ProcessState.h"

#include "engine/anim/AnimatorController.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/NumberFormat.h"
#include "engine/platform/Platform.h"

namespace eng {

void ResetProcessState() {
  SetContentRoot("");  // the default root again; also empties the template cache
  SetResourceFetcher(nullptr);
  AnimatorController::ClearCache();
  // Comes after the content and animator resets, so lines logged by them would be cleared too.
  ClearLog();
  SetLogEcho(true);
  SetLogSink(nullptr);
  SetDataDirectory("");
  Platform::InstallRecorders();
  UseDecimalSeparator(".", "reset");
}

}  // namespace eng
