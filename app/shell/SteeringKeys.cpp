/*
 * Folds four physical keys into two game keys and reports only changes of the combined state.
 */
#include "app/shell/SteeringKeys.h"

namespace shell {

eng::Key SteeringKeys::GameKeyOf(Physical key) {
  return key == Physical::LeftArrow || key == Physical::A ? eng::Key::Left : eng::Key::Right;
}

bool SteeringKeys::HeldOf(eng::Key key) const {
  for (int k = 0; k < int(Physical::Count); ++k)
    if (down_[k] && GameKeyOf(Physical(k)) == key) return true;
  return false;
}

std::optional<SteeringKeys::Change> SteeringKeys::Set(Physical key, bool down) {
  const eng::Key game = GameKeyOf(key);
  // With A down, pressing the left arrow gives true before and after, so nothing is reported.
  const bool before = HeldOf(game);
  down_[int(key)] = down;
  const bool after = HeldOf(game);
  if (before == after) return std::nullopt;
  return Change{game, after};
}

}  // namespace shell
