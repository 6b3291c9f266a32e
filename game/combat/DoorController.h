#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/combat/DoorElements.h"

namespace eng {
class Text3D;
}

namespace game {

// A gate across the track: when the player runs through it, it changes one shooting stat and
// makes the gates offered beside it vanish. It shows its stat, signed value and sign colour.
class DoorController : public eng::Component {
  ENG_REFLECT(DoorController);

 public:
  enum class DoorType { AttackSpeed = 0, Width_Smasher = 1, Power_Smasher = 2 };

  void OnFirstRun() override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  std::vector<DoorElements> doorElements;
  DoorType doorType = DoorType::AttackSpeed;
  float changeVal = 1;
  bool addition = true;
  std::vector<DoorController*> otherDoors;
  eng::Text3D* typeText = nullptr;
  eng::Text3D* valueText = nullptr;
  std::vector<std::string> typeStrings;
  float textMultiplier = 10;
};

}  // namespace game
