#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class UIText;
}

namespace game {

// The bar of the run: how far the runner has come from its start to the finish line, between
// this level's number and the next one's. Filled each frame through the UI manager's level progress bar; the numbers are
// rewritten only when the level changes, so a frame allocates nothing.
class RunProgressBar : public eng::Component {
  ENG_REFLECT(RunProgressBar);

 public:
  void OnFrame() override;

  // The fraction of the way run, 0 at the start line and 1 at the finish (for tests).
  float Progress() const { return progress_; }
  const eng::UIText* FromLevelText() const { return fromLevelText; }
  const eng::UIText* ToLevelText() const { return toLevelText; }

 private:
  void ReadLevel();

  eng::UIText* fromLevelText = nullptr;  // this level's number, at the bar's left end
  eng::UIText* toLevelText = nullptr;    // the next level's number, at its right end

  eng::ObjectId level_{};  // the level object the numbers and the finish were read from
  int levelNum_ = -1;
  float startZ_ = 0;
  float finishZ_ = 0;
  bool hasFinish_ = false;
  float progress_ = 0;
};

}  // namespace game
