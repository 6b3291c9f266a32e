// Our tween update against tweeny on the same work: `count` float tweens in flight, each
// frame every one eases its value (OutQuad on both sides) and hands it to a setter.
#include "TweensVsTweeny.h"

#include <cstdint>  // tweeny.h uses the fixed-width types without including them
#include <tweeny/tweeny.h>

#include <vector>

#include "PeerTiming.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace peers {

void CompareTweens(int count) {
  // Long enough that none ends while timed (900 frames), short enough for tweeny's 16-bit
  // millisecond durations: the figure is the steady per-frame cost.
  constexpr float kSeconds = 60;
  constexpr float kFrame = 1.0f / 60;
  std::vector<float> oursOut(size_t(count), 0), theirsOut(size_t(count), 0);

  eng::World world;
  world.MakeCurrent();
  for (int i = 0; i < count; ++i) {
    float* slot = &oursOut[size_t(i)];
    eng::DoFloat(0.0f, 1.0f + float(i), kSeconds, [slot](float v) { *slot = v; }).SetEase(eng::Easing::OutQuad);
  }
  eng::TweenSystem& tweens = world.Get<eng::TweenSystem>();

  std::vector<tweeny::tween<float>> theirs;
  theirs.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    float* slot = &theirsOut[size_t(i)];
    theirs.push_back(tweeny::from(0.0f)
                         .to(1.0f + float(i))
                         .during(uint32_t(kSeconds * 1000))
                         .via(tweeny::easing::quadraticOut)
                         .onStep([slot](float v) {
                           *slot = v;
                           return false;
                         }));
  }
  const int32_t frameMs = 16;

  const double usOurs = BestMicroseconds(100, [&] { tweens.Advance(kFrame, kFrame); });
  const double usTheirs = BestMicroseconds(100, [&] {
    for (auto& t : theirs) t.step(frameMs);
  });
  if (tweens.activeCount() != count) std::printf("tweens: only %d of ours still running\n", tweens.activeCount());
  char what[64];
  std::snprintf(what, sizeof what, "tween update, %d float tweens", count);
  PrintRatio(what, usOurs, usTheirs, "tweeny");
}

}  // namespace peers
