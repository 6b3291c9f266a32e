#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace eng {
class ParticleSystem;
class Transform;
}  // namespace eng

namespace game {

// One tagged group of effect systems standing in the scene.
struct Particle {
  ENG_REFLECT(Particle);

 public:
  std::string tag;
  std::vector<eng::Ref<eng::ParticleSystem>> particles;
  bool chooseRandomOne = false;
};

// Plays effects by tag by moving a system that already stands in the scene and playing it
// again; nothing is created during play.
class ParticleManager : public eng::Component {
  ENG_REFLECT(ParticleManager);

 public:
  static inline ParticleManager* Instance = nullptr;

  std::vector<Particle> particles;
  // A system played under another object goes with it if that object is destroyed first (a
  // level's): it then reads as none here and is left out.
  std::map<std::string, std::vector<eng::Ref<eng::ParticleSystem>>, std::less<>> particlePool;
  std::map<std::string, bool, std::less<>> particleRandomChoose;

  void Play(const std::string& tag, eng::Vec3 pos);
  void Play(const std::string& tag, eng::Vec3 pos, eng::Vec3 euler);
  void Play(const std::string& tag, eng::Vec3 localPos, eng::Transform* parent);
  void ResetParicles(); // spelling kept: saved content and callers use it
  // Stops every registered effect and removes its live particles: nothing of one level's
  // kills is left showing on the next.
  void ClearAll();

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  // The systems one request touches: all of the group, or one drawn at random.
  template <class Fn>
  void ForChosen(const std::string& tag, Fn&& fn);
};

}  // namespace game
