#include "game/combat/DoorController.h"

#include <cstdio>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Platform.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Text3D.h"
#include "game/combat/PlayerShootingController.h"
#include "game/common/NumberText.h"
#include "game/common/Rounding.h"
#include "game/common/Tags.h"
#include "game/economy/RequiredInstance.h"

namespace game {

ENG_REGISTER_COMPONENT(DoorController);
ENG_REGISTER_RECORD(DoorElements);

void DoorElements::Reflect(eng::TypeBuilder<DoorElements>& t) {
  t.Field("renderer", &DoorElements::renderer)
      .Field("positiveMat", &DoorElements::positiveMat)
      .Field("negativeMat", &DoorElements::negativeMat)
      .Field("materialIndex", &DoorElements::materialIndex);
}

void DoorController::Reflect(eng::TypeBuilder<DoorController>& t) {
  t.Field("doorElements", &DoorController::doorElements)
      .Enum("doorType", &DoorController::doorType, {"AttackSpeed", "Width_Smasher", "Power_Smasher"})
      .Field("changeVal", &DoorController::changeVal)
      .Field("addition", &DoorController::addition)
      .Field("otherDoors", &DoorController::otherDoors)
      .Field("typeText", &DoorController::typeText)
      .Field("valueText", &DoorController::valueText)
      .Field("typeStrings", &DoorController::typeStrings)
      .Field("textMultiplier", &DoorController::textMultiplier);
}

namespace {

// A float as a label shows it: up to 7 significant digits, no trailing zeros.
std::string ShortFloatText(float value) {
  if (value == 0) value = 0;  // no "-0"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", double(value));
  for (char* c = buf; *c; ++c)
    if (*c == 'e') *c = 'E';
  std::string text = buf;
  UseDeviceDecimalSeparator(text);
  return text;
}

}  // namespace

void DoorController::OnFirstRun() {
  const bool negative = changeVal < 0;
  for (const DoorElements& e : doorElements) {
    if (!e.renderer) {
      eng::Logf("error: %s: a door element has no renderer", gameObject().path().c_str());
      continue;
    }
    if (e.materialIndex != 0) {
      eng::Logf("error: %s: materialIndex %d names no colour slot (a renderer has only slot 0)",
                gameObject().path().c_str(), e.materialIndex);
      continue;
    }
    e.renderer->SetColor(negative ? e.negativeMat : e.positiveMat);
  }

  const int type = int(doorType);
  if (typeText) {
    if (type >= 0 && size_t(type) < typeStrings.size())
      typeText->SetText(typeStrings[size_t(type)]);
    else
      eng::Logf("error: %s: typeStrings has no label for door type %d", gameObject().path().c_str(), type);
  }
  if (valueText) valueText->SetText((negative ? "" : "+") + ShortFloatText(changeVal * textMultiplier));
}

void DoorController::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer)) return;
  if (PlayerShootingController* shooting = Required(PlayerShootingController::Instance, "PlayerShootingController")) {
    switch (doorType) {
      case DoorType::AttackSpeed: shooting->ChangeShootingSpeed(changeVal, addition); break;
      case DoorType::Width_Smasher: shooting->ChangeWidth(changeVal, addition); break;
      case DoorType::Power_Smasher: shooting->ChangePower(RoundToInt(changeVal), addition); break;
    }
  }
  for (DoorController* door : otherDoors)
    if (door) door->gameObject().SetActive(false);
  eng::Platform::haptics().MediumImpact();
  gameObject().SetActive(false);
}

}  // namespace game
