#pragma once
// The per-world store and clock of tweens. Game code uses the functions of Tween.h; this is
// their machinery. Records are pooled and reused, so a frame that starts and ends no tween
// allocates nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenKeyIndex.h"

namespace eng {

enum class TweenKind : uint8_t {
  Move,            // world position (mask picks the axes)
  LocalMove,       // local position
  BlendMove,       // world position, by frame deltas
  BlendLocalMove,  // local position, by frame deltas
  Rotate,          // world rotation, shortest way (quaternion goal)
  LocalRotate,
  RotateEuler,     // world rotation through the Euler difference
  LocalRotateEuler,
  Scale,           // local scale
  Jump,            // world position plus arcs
  RigidbodyX,
  Float,
  Fade,
  Text,
};

// What a text tween keeps: made only for text tweens, so the common record stays small.
struct TweenTextState {
  TextTarget target;
  std::string from, to, buffer;
  ScrambleMode scramble = ScrambleMode::None;
};

struct TweenRecord {
  uint32_t generation = 1;
  uint32_t index = 0;
  bool alive = false;
  bool paused = false;
  bool started = false;
  bool speedBased = false;
  bool relative = false;
  bool unscaled = false;
  TweenKind kind = TweenKind::Float;
  uint8_t axisMask = 7;  // x = 1, y = 2, z = 4
  Easing ease = kDefaultEasing;
  LoopType loopType = LoopType::Restart;
  int loops = 1;
  int jumps = 1;
  float delay = 0;
  float duration = 0;  // a speed until the start when speed-based
  float elapsed = 0;
  float blendDone = 0;  // eased share a blendable move has applied so far
  float height = 0;
  Ref<GameObject> owner;  // a tween of a destroyed owner is dropped, its target never touched
  const void* key = nullptr;
  uint64_t createdSeq = 0;  // the order of creation, which KillTweensOf ends them in
  void* target = nullptr;  // Transform* or Rigidbody*
  Vec3 from{}, to{}, goal{};  // goal: as given (to is worked out at the start)
  Quat qFrom{}, qTo{}, qGoal{};
  std::function<void()> onComplete;
  std::function<void(float)> setter;
  std::unique_ptr<TweenTextState> text;
};

class TweenSystem : public Service, public StageHook {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;
  void RunStage(Stage stage) override;

  // One tick: `scaledDt` for ordinary tweens, `unscaledDt` for those on real time.
  void Advance(float scaledDt, float unscaledDt);

  // A fresh record (alive, defaults), and its handle. The record stays at this address.
  TweenRecord& Create(TweenKind kind, GameObject* owner, const void* key, TweenHandle& handle);
  TweenRecord* Get(uint32_t index, uint32_t generation);
  const TweenRecord* Get(uint32_t index, uint32_t generation) const;

  void Kill(TweenRecord& r, bool complete);
  int KillTweensOf(const void* key, bool complete);
  // Groups a live tween under another key.
  void SetKey(TweenRecord& r, const void* key);
  int activeCount() const;
  // Records ever made (live + pooled), for the benchmark and tests.
  size_t poolSize() const { return records_.size(); }
  // Makes records until the pool holds `records`; never shrinks it.
  void Reserve(size_t records);
  // The most records alive at once so far, for the soak.
  size_t peakActive() const { return peakActive_; }
  // Records in the list each walk goes through: the running ones and those ended since the
  // list was last compacted.
  size_t listed() const { return active_.size(); }

  World& world() { return world_; }

 private:
  void Tick(TweenRecord& r, float dt);
  void StartUp(TweenRecord& r);
  void Apply(TweenRecord& r, float eased);
  void Finish(TweenRecord& r);
  void End(TweenRecord& r);
  void Compact();
  bool OwnerGone(const TweenRecord& r) const;
  void BuildText(TweenTextState& text, float eased);
  uint32_t NextRandom();

  World& world_;
  std::deque<TweenRecord> records_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // in creation order
  std::vector<uint32_t> ending_;  // killed since the last compaction
  int walking_ = 0;               // loops going through active_ now: none may compact it
  TweenKeyIndex keys_;            // the live records of each key
  std::vector<uint32_t> killing_;  // KillTweensOf's snapshots of a key's records
  uint64_t createdCount_ = 0;
  uint32_t rng_ = 0x9E3779B9u;
  size_t peakActive_ = 0;
};

}  // namespace eng
