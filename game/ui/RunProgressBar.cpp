/*
 * Turns the runner's Z into a fraction of the way from its default position to the level's finish,
 * and hands it to the UI manager each frame. ReadLevel has to run first: it refreshes both ends of
 * that distance, and the two number labels, when the level has changed. Between changes the cached
 * ends are used with the runner's live position.
 */
#include "game/ui/RunProgressBar.h"

#include <cstdio>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UIText.h"
#include "game/flow/FinishController.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerMovementController.h"
#include "game/ui/UIManager.h"

namespace game {

ENG_REGISTER_COMPONENT(RunProgressBar);

namespace {

// The level's finish line: the first FinishController under it, looked for without a list.
const FinishController* FindFinish(eng::Transform& t) {
  // Depth first, the object itself before its children, so a finish deep in an early branch wins
  // over a shallower one in a later branch.
  if (auto* f = t.gameObject().GetComponent<FinishController>()) return f;
  for (eng::Transform* c : t.children())
    if (const FinishController* f = FindFinish(*c)) return f;
  return nullptr;
}

// A level number into a label that keeps its capacity.
void WriteNumber(eng::UIText* label, long long n) {
  if (!label) return;
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", n);
  label->text.assign(digits);
}

// The bar fills in steps this fine: the UI manager's progress takes whole counts.
constexpr float kSteps = 10000;

}  // namespace

void RunProgressBar::Reflect(eng::TypeBuilder<RunProgressBar>& t) {
  t.Field("fromLevelText", &RunProgressBar::fromLevelText).Field("toLevelText", &RunProgressBar::toLevelText);
}

void RunProgressBar::ReadLevel() {
  LevelManager* levels = LevelManager::Instance;
  eng::Transform* level = levels ? levels->GetLevelTransform() : nullptr;
  const eng::ObjectId id = level ? level->gameObject().id() : eng::ObjectId{};
  const int num = levels ? levels->GetLevelNum() : 0;
  // Both are compared, so another level object with the same number still has its finish and start
  // read again.
  if (id == level_ && num == levelNum_) return;
  level_ = id;
  levelNum_ = num;
  WriteNumber(fromLevelText, num);
  WriteNumber(toLevelText, static_cast<long long>(num) + 1);
  const FinishController* finish = level ? FindFinish(*level) : nullptr;
  hasFinish_ = finish != nullptr;
  if (finish) finishZ_ = finish->transform().position().z;
  if (auto* runner = PlayerMovementController::Instance) startZ_ = runner->GetDefaultPos().z;
}

void RunProgressBar::OnFrame() {
  ReadLevel();
  auto* runner = PlayerMovementController::Instance;
  const float length = finishZ_ - startZ_;
  progress_ = 0;
  // With no runner, no finish, or a finish that is not ahead of the start, the bar stays empty and
  // nothing is divided.
  if (runner && hasFinish_ && length > 0) {
    const float run = (runner->transform().position().z - startZ_) / length;
    // From a start at 0 to a finish at 200, a runner at 50 gives 0.25, sent on as 2500 of 10000;
    // past the finish it stays at 1.
    progress_ = run < 0 ? 0 : run > 1 ? 1 : run;
  }
  if (UIManager* ui = UIManager::Instance) ui->UpdateLevelProgress(int(progress_ * kSteps), int(kSteps));
}

}  // namespace game
