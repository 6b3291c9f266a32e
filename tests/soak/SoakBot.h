#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Handle.h"

namespace app {
class GameApp;
}

namespace soak {

// Plays the game the way a simple player would: taps to start, keeps a finger down and drags
// the character toward the crowd so its smashers hit, and presses NEXT or RETRY once the
// panel shows. All of it through the same input and buttons a person uses.
class SoakBot {
 public:
  explicit SoakBot(app::GameApp& game);

  // Decides this frame's input, then runs the frame.
  void StepFrame();

  int64_t wins() const { return wins_; }
  int64_t fails() const { return fails_; }
  int64_t levelsEnded() const { return wins_ + fails_; }
  // Levels that have come to their start screen (the first one included).
  int64_t levelsStarted() const { return starts_; }
  // Seconds of game time the level in play has lasted, for spotting a level that never ends.
  double levelSeconds() const { return levelSeconds_; }
  // One line about the last error the bot met (a button it could not find), empty if none.
  const std::string& problem() const { return problem_; }

 private:
  void Press(float x, float y);
  void Release();
  void Steer();
  void PressPanelButton(bool next);

  app::GameApp& game_;
  int lastPhase_ = -1;  // none yet: the first level's start counts too
  bool fingerDown_ = false;
  float fingerX_ = 0, fingerY_ = 0;
  int waitFrames_ = 0;  // frames before the bot acts again (a person's reaction time)
  int64_t wins_ = 0, fails_ = 0, starts_ = 0;
  double levelSeconds_ = 0;
  eng::ObjectId nextButton_, retryButton_;
  std::string problem_;
};

}  // namespace soak
