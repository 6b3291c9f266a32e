/*
 * Checks how physical keys fold into the game's Left and Right. Two physical keys stand behind
 * each game key, and Set reports a change just when the game key itself goes down or up, so most
 * presses and releases of a doubled key return nothing.
 */
#include "app/shell/SteeringKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace shell {
namespace {

using Physical = SteeringKeys::Physical;

TEST(SteeringKeys, ArrowsAndADSteerAndAKeyIsHeldWhileEitherOfItsKeysIs) {
  SteeringKeys keys;
  auto change = keys.Set(Physical::A, true);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->key, eng::Key::Left);
  EXPECT_TRUE(change->held);
  EXPECT_FALSE(keys.Set(Physical::LeftArrow, true)) << "Left is held already";
  EXPECT_FALSE(keys.Set(Physical::A, false)) << "the left arrow still holds Left";
  change = keys.Set(Physical::LeftArrow, false);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->key, eng::Key::Left);
  EXPECT_FALSE(change->held);
  EXPECT_FALSE(keys.Set(Physical::LeftArrow, false)) << "a second release changes nothing";

  change = keys.Set(Physical::D, true);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->key, eng::Key::Right);
  change = keys.Set(Physical::RightArrow, true);
  EXPECT_FALSE(change);
  // Three physical keys are now down, A, D and the right arrow, behind two game keys; ReleaseAll
  // must report two changes, not three.
  keys.Set(Physical::A, true);
  std::vector<SteeringKeys::Change> released;
  keys.ReleaseAll([&](const SteeringKeys::Change& c) { released.push_back(c); });
  ASSERT_EQ(released.size(), 2u) << "focus lost: each held game key goes up once";
  EXPECT_FALSE(released[0].held);
  EXPECT_FALSE(released[1].held);
  EXPECT_NE(released[0].key, released[1].key);
}

}  // namespace
}  // namespace shell
