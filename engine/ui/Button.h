#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/MethodArgument.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

struct LoadContext;

// One click binding set in content: a method registered by name on the target object's
// components ({"target": "../../UIManager", "method": "OnClickRestartBtn"}), or a static
// operation of a class with no object ({"class": "GameManager", "method": "RateUs"}); either
// may carry one argument ({"target": "/SoundManager", "method": "SoundOnOff", "argument": false}).
struct ButtonBinding {
  ENG_REFLECT(ButtonBinding);

  // Set by the load with the target's id, so a target destroyed since (with its level) is
  // known as gone without its freed object being read.
  Ref<GameObject> target;
  std::string className;
  std::string method;
  MethodArgument argument;
};

// A clickable element: a press that begins on it and is released over it calls every binding
// in `onClick` in order, then the listeners added in code. Needs a hit-taking Graphic on its
// object or a child (usually a UIImage).
class Button : public Component, public IPointerClickHandler {
  ENG_REFLECT(Button);

 public:
  bool interactable = true;
  std::vector<ButtonBinding> onClick;

  // Calls the bindings as a click would (does nothing while not interactable or not shown).
  // A binding with no target or a method no component of it has logs one error line and
  // the rest still run.
  void Click();
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

  void OnPointerClick(const PointerEventData& e) override;
  // Each binding that names no method its target (or class) has: one content error line.
  void CheckBindings(LoadContext& ctx) const;

 private:
  void CallStatic(const ButtonBinding& b, const std::string& where);
  std::vector<std::function<void()>> listeners_;
};

}  // namespace eng
