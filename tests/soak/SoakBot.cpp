/*
 * Drives the game one frame at a time by turning the current phase into pointer events or a button
 * click. StepFrame counts phase changes, waits out the reaction time, then picks an action and
 * runs the frame. While a level runs, Steer drags toward the x found by CrowdX; when it ends,
 * PressPanelButton clicks the panel's button. Press, Release and Steer share the finger's state,
 * so each Move or Up continues from the last position sent.
 */
#include "SoakBot.h"

#include <algorithm>
#include <cmath>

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

namespace soak {
namespace {

using game::GameManager;
using Phase = GameManager::GamePhase;

constexpr int kReactionFrames = 12;    // about 0.2 s at 60 frames a second
constexpr float kPixelsPerUnit = 40;   // drag per unit of sideways error, per frame
constexpr float kMaxDragPixels = 60;

// Depth-first search. An object with the right name but no Button is passed over, though its
// children are still searched.
eng::GameObject* FindNamed(eng::GameObject& o, const std::string& name) {
  if (o.name() == name && o.GetComponent<eng::Button>()) return &o;
  for (eng::Transform* c : o.transform().children())
    if (eng::GameObject* hit = FindNamed(c->gameObject(), name)) return hit;
  return nullptr;
}

// The x of the nearest living enemy behind the character, or the character's own x.
float CrowdX(float playerX, float playerZ) {
  auto* spawner = game::EnemySpawnerController::Instance;
  if (!spawner) return playerX;
  // Starting from the player's own x makes the steering error zero when no enemy qualifies.
  float bestX = playerX, bestDistance = 1e30f;
  for (game::EnemyController* e : spawner->GetEnemies()) {
    if (!e || e->IsDead() || !e->gameObject().activeInHierarchy()) continue;
    const eng::Vec3 p = e->transform().position();
    // Only the gap along z decides which enemy is nearest; sideways distance is ignored.
    const float d = std::fabs(playerZ - p.z);
    if (d < bestDistance) {
      bestDistance = d;
      bestX = p.x;
    }
  }
  return bestX;
}

}  // namespace

SoakBot::SoakBot(app::GameApp& game) : game_(game) {}

void SoakBot::Press(float x, float y) {
  fingerDown_ = true;
  fingerX_ = x;
  fingerY_ = y;
  game_.world().input().QueuePointer({eng::PointerEventType::Down, {x, y}});
}

void SoakBot::Release() {
  // Lets the end-of-level branch call this every frame and still queue a single Up.
  if (!fingerDown_) return;
  fingerDown_ = false;
  game_.world().input().QueuePointer({eng::PointerEventType::Up, {fingerX_, fingerY_}});
}

void SoakBot::Steer() {
  auto* mover = game::PlayerMovementController::Instance;
  if (!mover) return;
  const eng::Vec3 p = mover->transform().position();
  const float error = CrowdX(p.x, p.z) - p.x;
  // An error of 0.5 units drags 20 pixels; from 1.5 units on, the drag stays at 60.
  const float dx = std::clamp(error * kPixelsPerUnit, -kMaxDragPixels, kMaxDragPixels);
  const float width = float(game_.world().input().screenWidth());
  if (fingerX_ + dx < 0 || fingerX_ + dx > width) {
    // Out of room: lift the finger and put it down again in the middle, as a person would.
    Release();
    // Moving to the middle with the finger still down would be a drag in itself.
    Press(width * 0.5f, fingerY_);
    return;
  }
  fingerX_ += dx;
  game_.world().input().QueuePointer({eng::PointerEventType::Move, {fingerX_, fingerY_}});
}

void SoakBot::PressPanelButton(bool next) {
  eng::World& world = game_.world();
  // A reference, so the id found below is kept for later levels.
  eng::ObjectId& id = next ? nextButton_ : retryButton_;
  eng::GameObject* button = world.Resolve(id);
  if (!button) {
    const std::string name = next ? "NextButton" : "RetryButton";
    for (eng::Transform* r : world.roots())
      if ((button = FindNamed(r->gameObject(), name))) break;
    if (!button) {
      // The soak loop stops and fails once this text is set.
      problem_ = "no button named " + name;
      return;
    }
    id = button->id();
  }
  button->GetComponent<eng::Button>()->Click();
}

void SoakBot::StepFrame() {
  const Phase phase = GameManager::GetGamePhase();
  // Acting only on a change counts each result once, however many frames the phase lasts.
  if (int(phase) != lastPhase_) {
    if (phase == Phase::Finished) ++wins_;
    if (phase == Phase::Failed) ++fails_;
    if (phase == Phase::Start) {
      levelSeconds_ = 0;
      ++starts_;
    }
    lastPhase_ = int(phase);
    // This frame is the first of the 12 without input.
    waitFrames_ = kReactionFrames;
  }
  if (waitFrames_ > 0) {
    --waitFrames_;
  } else {
    const eng::Input& in = game_.world().input();
    const float midX = float(in.screenWidth()) * 0.5f, lowY = float(in.screenHeight()) * 0.35f;
    auto* ui = game::UIManager::Instance;
    switch (phase) {
      case Phase::Start:
        // Tap to start: down this frame, up after the reaction time.
        if (fingerDown_) Release();
        else Press(midX, lowY);
        // If the phase is still Start after the wait, press and release keep alternating.
        waitFrames_ = kReactionFrames;
        break;
      case Phase::Running:
      case Phase::Finishing:
        if (!fingerDown_) Press(midX, lowY);
        else Steer();
        break;
      case Phase::Finished:
      case Phase::Failed:
        Release();
        // Until the panel shows, this is tried again every frame without a new wait.
        if (ui && (phase == Phase::Finished ? ui->IsSuccessPanelShown() : ui->IsFailPanelShown())) {
          PressPanelButton(phase == Phase::Finished);
          waitFrames_ = kReactionFrames;
        }
        break;
    }
  }
  // Runs after the input is queued, and also on waiting frames.
  game_.driver().StepFrame();
  levelSeconds_ += game_.world().time().unscaledDeltaTime;
}

}  // namespace soak
