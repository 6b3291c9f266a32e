#include "game/combat/DoorController.h"

#include <cstdio>

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Text3D.h"
#include "game/combat/PlayerShootingController.h"
#include "game/common/NumberText.h"
#include "game/common/Rounding.h"
#include "game/common/Tags.h"
#include "game/economy/RequiredInstance.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

namespace game {

ENG_REGISTER_COMPONENT(DoorController);
ENG_REGISTER_RECORD(DoorElements);

void DoorElements::Reflect(eng::TypeBuilder<DoorElements>& t) {
  t.Field("renderer", &DoorElements::renderer)
      .Field("positiveMat", &DoorElements::positiveMat)
      .Field("negativeMat", &DoorElements::negativeMat)
      .Field("settingMat", &DoorElements::settingMat)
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
      .Field("textMultiplier", &DoorController::textMultiplier)
      .Field("valueSuffix", &DoorController::valueSuffix)
      .Field("passPop", &DoorController::passPop)
      .Field("changeTextMultiplier", &DoorController::changeTextMultiplier);
}

namespace {

// The share of its panel's width a gate's texts may take: the posts and a little air.
constexpr float kTextRoom = 0.9f;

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

// A change a pass made, as the floating text shows it: a difference of two floats carries
// their rounding ((3 - 2.88) x 100 is 11.99999), which four significant digits drop.
std::string ChangeText(float value) {
  if (value == 0) value = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", double(value));
  std::string text = buf;
  UseDeviceDecimalSeparator(text);
  return text;
}

}  // namespace

void DoorController::OnFirstRun() {
  const bool negative = changeVal < 0;
  for (const DoorElements& e : doorElements) {
    if (!e.renderer) {
      eng::Logf(eng::LogLevel::Error, "error: %s: a door element has no renderer", gameObject().path().c_str());
      continue;
    }
    if (e.materialIndex != 0) {
      eng::Logf(eng::LogLevel::Error, "error: %s: materialIndex %d names no colour slot (a renderer has only slot 0)",
                gameObject().path().c_str(), e.materialIndex);
      continue;
    }
    e.renderer->SetColor(!addition ? e.settingMat : negative ? e.negativeMat : e.positiveMat);
  }

  const int type = int(doorType);
  if (typeText) {
    if (type >= 0 && size_t(type) < typeStrings.size())
      typeText->SetText(typeStrings[size_t(type)]);
    else
      eng::Logf(eng::LogLevel::Error, "error: %s: typeStrings has no label for door type %d", gameObject().path().c_str(), type);
  }
  // An adding gate shows the change with its sign; a setting gate shows the value the stat
  // becomes, after "=", since a sign on it would promise a gain or a loss it may not make.
  if (valueText)
    valueText->SetText((!addition ? "=" : negative ? "" : "+") + ShortFloatText(changeVal * textMultiplier) + valueSuffix);
  // Both texts stay between the posts: "+60%" at the size of "+5" would run into the gate
  // beside it ("+60%-30%").
  if (!doorElements.empty() && doorElements.front().renderer) {
    const float room = kTextRoom * doorElements.front().renderer->size.x;
    for (eng::Text3D* t : {typeText, valueText})
      if (t) t->maxWidth = room;
  }
}

namespace {

float StatOf(const PlayerShootingController& s, DoorController::DoorType type) {
  switch (type) {
    case DoorController::DoorType::AttackSpeed: return s.GetCurrentShootingSpeed();
    case DoorController::DoorType::Width_Smasher: return s.GetCurrentWidth();
    case DoorController::DoorType::Power_Smasher: return float(s.GetCurrentPower());
  }
  return 0;
}

constexpr float kPopSeconds = 0.45f;

eng::Color Opaque(eng::Color c) {
  c.a = 1;
  return c;
}

}  // namespace

void DoorController::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer)) return;
  if (PlayerShootingController* shooting = Required(PlayerShootingController::Instance, "PlayerShootingController")) {
    const float before = StatOf(*shooting, doorType);
    switch (doorType) {
      case DoorType::AttackSpeed: shooting->ChangeShootingSpeed(changeVal, addition); break;
      case DoorType::Width_Smasher: shooting->ChangeWidth(changeVal, addition); break;
      case DoorType::Power_Smasher: shooting->ChangePower(RoundToInt(changeVal), addition); break;
    }
    ShowPass(before, StatOf(*shooting, doorType), other.transform().position());
  }
  for (DoorController* door : otherDoors)
    if (door) door->gameObject().SetActive(false);
  eng::Platform::haptics().MediumImpact();
  gameObject().SetActive(false);
}

void DoorController::ShowPass(float before, float after, eng::Vec3 runnerPos) {
  // Judged by what the pass really did, not by the sign written on the gate: a "set" gate
  // below the current value is a loss.
  const bool loss = after < before;
  lastShownChange_ = (after - before) * changeTextMultiplier;
  const eng::Color colour = doorElements.empty() ? eng::Color{1, 1, 1, 1}
                            : loss               ? doorElements[0].negativeMat
                                                 : doorElements[0].positiveMat;
  if (passPop) {
    // Swells and fades out where the gate stood, in the gate's colour.
    eng::MeshRenderer* pop = passPop;
    pop->transform().SetPosition(transform().position());
    pop->transform().SetLocalScale({1, 1, 1});
    pop->SetColor(colour);
    pop->gameObject().SetActive(true);
    eng::KillTweensOf(&pop->gameObject(), false);
    // The pop keeps its colour's red, green and blue; only its alpha is captured, so the
    // callback fits std::function's own buffer and a gate's pass allocates nothing.
    const float alpha = colour.a;
    eng::DoFloat(pop->gameObject(), 0, 1, kPopSeconds, [pop, alpha](float t) {
      const float grow = 1 + 0.45f * t;
      pop->transform().SetLocalScale({grow, grow, 1});
      const eng::Color now = pop->color;
      pop->SetColor({now.r, now.g, now.b, alpha * (1 - t)});
    }).SetEase(eng::Easing::OutQuad).OnComplete([pop] { pop->gameObject().SetActive(false); });
  }
  if (UIManager* ui = UIManager::Instance) {
    const int type = int(doorType);
    std::string label = type >= 0 && size_t(type) < typeStrings.size() ? typeStrings[size_t(type)] : std::string();
    // The stat's name without the gate's "SET" prefix: the text says what changed.
    if (label.rfind("SET ", 0) == 0) label.erase(0, 4);
    std::string change;
    if (after != before) {
      change = (loss ? "" : "+") + ChangeText(lastShownChange_) + valueSuffix;
    } else {
      // Nothing moved: the stat already stood at the limit the gate pushed it against.
      const float target = addition ? before + changeVal : changeVal;
      change = target > before ? "MAX" : target < before ? "MIN" : "+0" + valueSuffix;
    }
    ui->FloatGateText(label.empty() ? change : label + " " + change, Opaque(colour),
                      runnerPos + eng::Vec3{0, 2.6f, 0});
  }
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySoon(loss ? sound_tags::kGateBad : sound_tags::kGateGood);
}

}  // namespace game
