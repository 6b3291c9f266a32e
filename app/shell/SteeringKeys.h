#pragma once
#include <optional>

#include "engine/core/Input.h"

namespace shell {

// The keyboard's steering keys as the game's two: Left (the left arrow or A) and Right (the
// right arrow or D). A game key is held while any of its keys is, so letting go of A while the
// left arrow is still down keeps steering left.
class SteeringKeys {
 public:
  enum class Physical { LeftArrow, A, RightArrow, D, Count };
  struct Change {
    eng::Key key;
    bool held;
  };

  // The game key whose held state this changes, if any (a key's auto-repeat changes nothing).
  std::optional<Change> Set(Physical key, bool down);
  // The window lost focus: a release elsewhere never arrives, so every key goes up.
  // Calls `report` for each game key that was held.
  template <class Report>
  void ReleaseAll(Report&& report) {
    for (int k = 0; k < int(Physical::Count); ++k)
      if (auto change = Set(Physical(k), false)) report(*change);
  }

 private:
  static eng::Key GameKeyOf(Physical key);
  bool HeldOf(eng::Key key) const;
  bool down_[int(Physical::Count)] = {};
};

}  // namespace shell
