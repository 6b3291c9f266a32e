/*
 * Plays the game by turning its current state into pointer events and button clicks, one decision
 * per call to BeforeFrame. That call reads the game phase, counts wins and losses when the phase
 * changes, waits out a reaction delay, then taps, steers or clicks a panel button. Steering takes
 * its target from the spawner's enemy list and moves a finger whose position and up or down state
 * are kept between calls, so each event queued continues from the one before.
 */
#include "PlayBot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/common/GameApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerMovementController.h"
#include "game/ui/UIManager.h"

namespace bench {
namespace {

using game::GameManager;
using Phase = GameManager::GamePhase;

constexpr int kReactionFrames = 10;
constexpr float kDragPixelsPerUnit = 45;
constexpr float kMostDragPixels = 70;

// The enemy nearest behind the character decides the lane: the smashers roll back from it.
float LaneOfNearestEnemy(const eng::Vec3& player) {
  auto* spawner = game::EnemySpawnerController::Instance;
  if (!spawner) return player.x;
  // Starting from the player's own x means that with no live enemy the drag comes out as zero.
  float lane = player.x, nearest = 1e30f;
  for (const game::EnemyController* e : spawner->GetEnemies()) {
    if (!e || e->IsDead() || !e->gameObject().activeInHierarchy()) continue;
    const eng::Vec3 p = e->transform().position();
    // Distance counts along z alone, and on a tie the enemy listed first keeps the lane.
    if (std::fabs(player.z - p.z) < nearest) {
      nearest = std::fabs(player.z - p.z);
      lane = p.x;
    }
  }
  return lane;
}

// Depth-first search; an object with the right name but no Button doesn't end it, and its children
// are still searched.
eng::Button* FindButton(eng::Transform& t, const std::string& name) {
  eng::GameObject& o = t.gameObject();
  if (o.name() == name)
    if (auto* b = o.GetComponent<eng::Button>()) return b;
  for (eng::Transform* c : t.children())
    if (eng::Button* b = FindButton(*c, name)) return b;
  return nullptr;
}

}  // namespace

void PlayBot::Press(float x, float y) {
  fingerDown_ = true;
  fingerX_ = x;
  fingerY_ = y;
  game_.world().input().QueuePointer({eng::PointerEventType::Down, {x, y}});
}

void PlayBot::Release() {
  if (!fingerDown_) return;
  fingerDown_ = false;
  game_.world().input().QueuePointer({eng::PointerEventType::Up, {fingerX_, fingerY_}});
}

void PlayBot::Steer() {
  auto* mover = game::PlayerMovementController::Instance;
  if (!mover) return;
  const eng::Vec3 p = mover->transform().position();
  // One unit to the side gives 45 pixels; two would give 90 and are cut to 70.
  const float dx = std::clamp((LaneOfNearestEnemy(p) - p.x) * kDragPixelsPerUnit, -kMostDragPixels, kMostDragPixels);
  const float width = float(game_.world().input().screenWidth());
  if (fingerX_ + dx < 0 || fingerX_ + dx > width) {
    Release();  // out of room: lift and put the finger down in the middle again
    Press(width * 0.5f, fingerY_);
    return;
  }
  fingerX_ += dx;
  game_.world().input().QueuePointer({eng::PointerEventType::Move, {fingerX_, fingerY_}});
}

bool PlayBot::BeforeFrame() {
  const Phase phase = GameManager::GetGamePhase();
  if (int(phase) != lastPhase_) {
    if (phase == Phase::Finished) ++wins_;
    if (phase == Phase::Failed) ++fails_;
    lastPhase_ = int(phase);
    // Set to 10 and lowered in this same call, so ten calls pass idle and the eleventh acts.
    waitFrames_ = kReactionFrames;
  }
  if (waitFrames_ > 0) {
    --waitFrames_;
    return false;
  }
  const eng::Input& in = game_.world().input();
  const float midX = float(in.screenWidth()) * 0.5f, lowY = float(in.screenHeight()) * 0.35f;
  switch (phase) {
    case Phase::Start:
      // Down and up go out in separate calls with the delay between them, which makes a tap.
      if (fingerDown_) Release();
      else Press(midX, lowY);
      waitFrames_ = kReactionFrames;
      return false;
    case Phase::Running:
    case Phase::Finishing:
      if (!fingerDown_) Press(midX, lowY);
      else Steer();
      return false;
    case Phase::Finished:
    case Phase::Failed: {
      Release();
      auto* ui = game::UIManager::Instance;
      const bool won = phase == Phase::Finished;
      // No delay is set here, so the panel is checked again on the next call.
      if (!ui || !(won ? ui->IsSuccessPanelShown() : ui->IsFailPanelShown())) return false;
      eng::Button* button = nullptr;
      for (eng::Transform* r : game_.world().roots())
        if ((button = FindButton(*r, won ? "NextButton" : "RetryButton"))) break;
      if (!button) {
        stuck_ = true;
        return false;
      }
      button->Click();
      waitFrames_ = kReactionFrames;
      return true;
    }
  }
  return false;
}

}  // namespace bench
