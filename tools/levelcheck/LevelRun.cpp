#include "tools/levelcheck/LevelRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "app/common/GameApp.h"
#include "app/common/GateState.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Platform.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySpawnerController.h"
#include "game/combat/PlayerShootingController.h"
#include "game/economy/IncrementalIncomeController.h"
#include "game/economy/IncrementalPowerController.h"
#include "game/economy/IncrementalWidthController.h"
#include "game/economy/MoneyManager.h"
#include "game/ui/RunnerVisibility.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveStore.h"
#include "game/flow/SaveSystem.h"
#include "game/player/PlayerMovementController.h"
#include "tools/levelcheck/GateSigns.h"

namespace levelcheck {
namespace {

using game::GameManager;
using Phase = GameManager::GamePhase;

constexpr int kScreenW = 1080, kScreenH = 1920;
constexpr double kTapAt = 0.25;       // seconds after the level shows
constexpr double kSteerFrom = 0.6;    // the finger comes back for the first drag
constexpr float kMaxUnitsPerFrame = 0.25f;  // a quick but human swipe: 15 units a second
constexpr float kDeadZone = 0.05f;

// What hid the runner, the most first: ", hidden most by Level9/Smasher/Sizer/Solver (22 %,
// opacity 0.88, 1.45 behind), then ...". A copy of a template shares its path with the others:
// where it stands and how solid it is drawn tell which one it was (a fade on its way back shows
// an opacity under 1).
std::string CoversText(const std::vector<game::RunnerCover>& covers, eng::Vec3 runner) {
  std::string out;
  constexpr size_t kNamed = 3;
  for (size_t i = 0; i < covers.size() && i < kNamed; ++i) {
    const game::RunnerCover& c = covers[i];
    char figures[80];
    std::snprintf(figures, sizeof figures, " (%.0f %%, opacity %.2f, %.2f behind)", 100.0 * double(c.share),
                  double(c.opacity), double(runner.z - c.object->transform().position().z));
    out += (i == 0 ? ", hidden most by " : ", then ") + c.object->path() + figures;
  }
  return out;
}

// Turns "be at x" into pointer events on the steering surface: press, drag, and lift and
// press again in the middle whenever the finger would run off the screen.
class Finger {
 public:
  void Frame(eng::Input& input, double t, float playerX, float unitsPerPixel, std::optional<float> target) {
    if (!tapped_) {
      if (t >= kTapAt) {
        Press(input, {540, 1150});
        Lift(input);
        tapped_ = true;
      }
      return;
    }
    if (t < kSteerFrom) return;
    if (!target) {
      if (down_) Lift(input);
      return;
    }
    float error = *target - playerX;
    if (std::fabs(error) < kDeadZone) return;
    float units = std::clamp(error, -kMaxUnitsPerFrame, kMaxUnitsPerFrame);
    float dx = units / unitsPerPixel;
    if (!down_) Press(input, {540, 900});
    if (pos_.x + dx < 40 || pos_.x + dx > kScreenW - 40) {
      Lift(input);
      Press(input, {540, 900});
      return;  // the next frame drags from the middle again
    }
    pos_.x += dx;
    input.QueuePointer({eng::PointerEventType::Move, pos_, 0});
  }

 private:
  void Press(eng::Input& input, eng::Vec2 p) {
    pos_ = p;
    down_ = true;
    input.QueuePointer({eng::PointerEventType::Down, pos_, 0});
  }
  void Lift(eng::Input& input) {
    down_ = false;
    input.QueuePointer({eng::PointerEventType::Up, pos_, 0});
  }
  bool tapped_ = false;
  bool down_ = false;
  eng::Vec2 pos_{};
};

// A player at the start screen: buys the cheapest upgrade it can pay for, again and again,
// through the shop's own buttons, until nothing more is affordable.
void Shop() {
  auto* money = game::MoneyManager::Instance;
  if (!money) return;
  for (int bought = 0; bought < 200; ++bought) {
    game::IncrementalButton* buttons[] = {game::IncrementalPowerController::Instance,
                                          game::IncrementalWidthController::Instance,
                                          game::IncrementalIncomeController::Instance};
    game::IncrementalButton* cheapest = nullptr;
    for (game::IncrementalButton* b : buttons) {
      if (!b || b->GetLook() != game::IncrementalButton::Look::Affordable) continue;
      if (!cheapest || b->GetCurrentCost() < cheapest->GetCurrentCost()) cheapest = b;
    }
    if (!cheapest) return;
    const int before = cheapest->GetLevel();
    cheapest->OnClick();
    if (cheapest->GetLevel() == before) return;  // the shop refused: stop rather than spin
  }
}

// The level's gates as the run shows them at its start, judged against the stats the runner
// starts with (the upgrades bought).
std::vector<std::string> JudgeShownGates(eng::World& world, int level, const game::PlayerShootingController& shooter) {
  std::vector<ShownGate> gates;
  for (const auto& g : app::GatesSeen(world)) {
    ShownGate s;
    s.path = g.TextOr("path", "");
    s.z = g["position"][2].AsFloat();
    const std::string_view stat = g.TextOr("stat", "");
    s.gate.doorType = stat == "width" ? 1 : stat == "power" ? 2 : 0;
    s.gate.changeVal = float(g.NumberOr("change", 0.0));
    s.gate.addition = g.BoolOr("adds", true);
    s.value = g.TextOr("value", "");
    gates.push_back(std::move(s));
  }
  const ShootingStats start{shooter.GetCurrentWidth(), shooter.GetCurrentShootingSpeed(), shooter.GetCurrentPower()};
  return GateSignProblems(level, std::move(gates), start);
}

Wallet WalletNow() {
  Wallet w;
  if (auto* b = game::IncrementalIncomeController::Instance) w.incomeLevel = b->GetLevel();
  if (auto* b = game::IncrementalPowerController::Instance) w.powerLevel = b->GetLevel();
  if (auto* b = game::IncrementalWidthController::Instance) w.widthLevel = b->GetLevel();
  if (auto* m = game::MoneyManager::Instance) w.money = m->totalMoney;
  return w;
}

float NextPrice(const game::IncrementalButton* b) {
  return b && b->GetLook() != game::IncrementalButton::Look::Max ? b->GetCurrentCost() : 0.0f;
}

// Lets go of the run's data folder and deletes it: the analytics files are written by threads
// of their own (replacing the file sinks with in-memory ones waits for them and closes the
// files) and the save store holds a lock file in it. A folder that still cannot be deleted is
// left behind rather than ending the check.
void RemoveDataDir(const std::string& dir) {
  eng::Platform::InstallRecorders();
  game::SaveStore::Close();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

std::string MakeDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "levelcheck-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Won: return "won";
    case Outcome::Lost: return "lost";
    case Outcome::TimedOut: return "timeout";
    case Outcome::Broken: return "broken";
  }
  return "?";
}

RunResult PlayLevel(const RunSettings& s, SteeringPolicy& policy) {
  RunResult r;
  LevelLayout layout;
  if (!ReadLevelLayout(s.level, layout, r.error)) return r;

  const std::string dataDir = MakeDataDir();
  if (dataDir.empty()) {
    r.error = "cannot make a temporary data folder";
    return r;
  }
  // Every save on disk before Save returns: the folder is deleted at the end of the run, and a
  // writer thread still at work in it would make that fail.
  game::SaveStore::SetBackgroundWriter(false);
  eng::SetDataDirectory(dataDir);
  game::SaveSystem<int32_t>::Save("lastLevelNum", s.level);
  game::SaveSystem<int32_t>::Save("incomeLevel", s.wallet.incomeLevel);
  game::SaveSystem<int32_t>::Save("powerLevel", s.wallet.powerLevel);
  game::SaveSystem<int32_t>::Save("widthLevel", s.wallet.widthLevel);
  game::SaveSystem<float>::Save("totalMoney", s.wallet.money);
  GameManager::SetGamePhase(Phase::Start);
  const size_t logStart = eng::LogLines().size();

  {
    app::GameApp game;
    app::AppOptions o;
    o.headless = true;
    o.seed = s.seed;
    o.seedGiven = true;
    o.dataDir = dataDir;
    o.contentDir = s.contentDir;
    o.screenWidth = kScreenW;
    o.screenHeight = kScreenH;
    o.frameTime = s.frameTime;
    if (!game.Start(o, r.error)) {
      RemoveDataDir(dataDir);
      return r;
    }
    eng::World& world = game.world();
    // The managers have read the saves once the first frame has run.
    game.driver().StepFrame();
    if (s.shop) Shop();
    r.afterShopping = WalletNow();
    r.prices = {NextPrice(game::IncrementalIncomeController::Instance),
                NextPrice(game::IncrementalPowerController::Instance),
                NextPrice(game::IncrementalWidthController::Instance)};
    std::map<const game::EnemyController*, bool> wasDead;
    Finger finger;
    // Enough time to reach the finish at the base speed and for the crowd to arrive after it.
    const double limit = kSteerFrom + layout.finishZ / 8.0 + 30.0;
    const int64_t frames = int64_t(limit / s.frameTime);
    double runStart = -1;
    r.closest = 1e9f;
    for (int64_t f = 0; f < frames; ++f) {
      const double t = double(f) * s.frameTime;
      auto* mover = game::PlayerMovementController::Instance;
      auto* shooter = game::PlayerShootingController::Instance;
      if (!mover || !shooter) {
        r.error = "the scene has no runner or shooting controller";
        break;
      }
      const eng::Vec3 p = mover->transform().position();
      SteeringView view;
      view.time = t;
      view.playerX = p.x;
      view.playerZ = p.z;
      view.width = shooter->GetCurrentWidth();
      view.power = shooter->GetCurrentPower();
      view.speed = shooter->GetCurrentShootingSpeed();
      view.layout = &layout;
      // One pixel of drag moves the runner this far (one fixed step at the sideways speed).
      const float unitsPerPixel = mover->GetMovementSpeed().x * world.time().fixedDeltaTime / float(kScreenW);
      finger.Frame(world.input(), t, p.x, unitsPerPixel, t >= kSteerFrom ? policy.TargetX(view) : std::nullopt);
      game.driver().StepFrame();

      const Phase phase = GameManager::GetGamePhase();
      if (phase != Phase::Start && runStart < 0) {
        runStart = t;
        r.gateProblems = JudgeShownGates(world, s.level, *shooter);
      }
      if (phase == Phase::Finishing && r.leftAtFinish < 0 && game::EnemySpawnerController::Instance)
        r.leftAtFinish = int(game::EnemySpawnerController::Instance->EnemyCount());
      const eng::Vec3 now = mover->transform().position();
      int active = 0;
      for (eng::Transform* root : world.roots()) {
        auto* e = root->gameObject().GetComponent<game::EnemyController>();
        if (!e || !root->gameObject().activeInHierarchy()) continue;
        ++active;
        bool& dead = wasDead[e];
        if (e->IsDead() && !dead) ++r.kills;
        dead = e->IsDead();
        if (!e->IsDead() && phase == Phase::Running) {
          const eng::Vec3 d = root->position() - now;
          const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
          if (dist < r.closest) {
            r.closest = dist;
            r.closestAtZ = now.z;
          }
        }
      }
      r.mostEnemies = std::max(r.mostEnemies, active);
      if (phase != Phase::Start && f % 3 == 0) {
        if (const float seen = game::RunnerVisibleFraction(world); seen < r.leastSeen) {
          // A new least: once more, to name what hides the runner (rare, so the check stays quick).
          std::vector<game::RunnerCover> covers;
          game::RunnerVisibleFraction(world, covers);
          char moment[96];
          std::snprintf(moment, sizeof moment, "frame %lld (%s) at x %.2f z %.2f", static_cast<long long>(f),
                        GameManager::PhaseName(phase), double(now.x), double(now.z));
          r.leastSeen = seen;
          r.leastSeenMoment = std::string(moment) + CoversText(covers, now);
        }
      }
      r.speed = shooter->GetCurrentShootingSpeed();
      r.width = shooter->GetCurrentWidth();
      r.power = shooter->GetCurrentPower();
      if (phase == Phase::Finished || phase == Phase::Failed) {
        r.outcome = phase == Phase::Finished ? Outcome::Won : Outcome::Lost;
        r.seconds = t - std::max(runStart, 0.0);
        break;
      }
    }
    if (r.error.empty() && r.outcome == Outcome::Broken) {
      r.outcome = Outcome::TimedOut;
      r.seconds = limit;
    }
    if (!r.error.empty()) r.outcome = Outcome::Broken;
    if (r.outcome == Outcome::Lost) {
      r.closest = 0;
      if (auto* mover = game::PlayerMovementController::Instance) r.closestAtZ = mover->transform().position().z;
    }
    if (r.closest > 1e8f) r.closest = 0;
    r.atEnd = WalletNow();
    r.money = r.atEnd.money - r.afterShopping.money;
  }
  // Content that does not load cleanly is a broken level, whatever the outcome.
  const auto& lines = eng::LogLines();
  for (size_t i = logStart; i < lines.size(); ++i)
    if (lines[i].rfind("content error", 0) == 0 || lines[i].rfind("error", 0) == 0) {
      if (r.error.empty()) r.error = lines[i];
      r.outcome = Outcome::Broken;
    }
  RemoveDataDir(dataDir);
  return r;
}

}  // namespace levelcheck
