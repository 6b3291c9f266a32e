#pragma once
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace game {

// Managers and buttons are expected in the scene from the start. A scene without one would
// otherwise crash on the first call; instead the step is skipped, with one log line per
// missing kind.
template <class T>
T* Required(T* instance, const char* what) {
  if (!instance) {
    static std::set<std::string> reported;
    if (reported.insert(what).second) eng::Logf("missing in the scene: %s", what);
  }
  return instance;
}

}  // namespace game
