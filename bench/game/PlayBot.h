#pragma once
#include <cstdint>

namespace app {
class GameApp;
}

namespace bench {

// A player for the benchmarks: taps to start, steers towards the nearest chasing enemy so the
// smashers roll into the crowd, and presses NEXT or RETRY when the panel shows. It acts
// between frames, through the real pointer input and the panels' buttons, so what it costs is
// not in a frame's figure. Deterministic: the same game gives the same play.
class PlayBot {
 public:
  explicit PlayBot(app::GameApp& game) : game_(game) {}

  // Acts for the frame about to run. True when it pressed a panel button: that press loaded a
  // level (the level load happens inside the button's click).
  bool BeforeFrame();

  int wins() const { return wins_; }
  int fails() const { return fails_; }
  bool stuck() const { return stuck_; }

 private:
  void Press(float x, float y);
  void Release();
  void Steer();

  app::GameApp& game_;
  int lastPhase_ = -1;
  int waitFrames_ = 0;
  int wins_ = 0, fails_ = 0;
  bool fingerDown_ = false;
  bool stuck_ = false;  // a panel button could not be found
  float fingerX_ = 0, fingerY_ = 0;
};

}  // namespace bench
