#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "game/combat/DoorElements.h"

namespace eng {
class MeshRenderer;
class Text3D;
}

namespace game {

// A gate across the track: when the player runs through it, it changes one shooting stat and
// makes the gates offered beside it vanish. It shows its stat and what it does: an adding gate its
// signed change in the gain or loss colour, a setting gate "=" and the value, in the setting colour.
class DoorController : public eng::Component {
  ENG_REFLECT(DoorController);

 public:
  enum class DoorType { AttackSpeed = 0, Width_Smasher = 1, Power_Smasher = 2 };

  void OnFirstRun() override;
  void OnTriggerEnter(eng::Collider& other) override;

  // What the last pass did to the stat, in the units the gate shows (0 before any pass).
  float LastShownChange() const { return lastShownChange_; }

  // What the gate is, for the state file and tools.
  DoorType GetDoorType() const { return doorType; }
  float GetChangeVal() const { return changeVal; }
  bool IsAddition() const { return addition; }
  const eng::Text3D* GetTypeText() const { return typeText; }
  const eng::Text3D* GetValueText() const { return valueText; }

 private:
  // The pass's feedback: the flash, the floating text of the change, the sound.
  void ShowPass(float before, float after, eng::Vec3 runnerPos);

  std::vector<DoorElements> doorElements;
  DoorType doorType = DoorType::AttackSpeed;
  float changeVal = 1;
  bool addition = true;
  std::vector<DoorController*> otherDoors;
  eng::Text3D* typeText = nullptr;
  eng::Text3D* valueText = nullptr;
  std::vector<std::string> typeStrings;
  float textMultiplier = 10;
  // Written after every number the gate shows, on the gate and over the runner: "%" where the
  // stat reads as a percentage of its base (width: "+50%" next to the shop's "100% -> 112%").
  std::string valueSuffix;
  // A flash of the gate, outside the gate's own object so it outlives the pass: shown in the
  // gate's colour, it swells and vanishes. Optional.
  eng::MeshRenderer* passPop = nullptr;
  // How a change of the stat is written in the floating text: the stat's change times this
  // (the same factor as the gate's own number).
  float changeTextMultiplier = 10;
  float lastShownChange_ = 0;
};

}  // namespace game
