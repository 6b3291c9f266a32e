/*
 * Runs a button's click: first the bindings from content, in order, then the listeners held in
 * listeners_. A binding with a class name calls a static method found in the type registry; one
 * without sends a message to its target object. Pointer clicks and the reflected Click method take
 * the same path. A check attached to the type looks the same methods up beforehand and reports
 * those it can't find.
 */
#include "engine/ui/Button.h"

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_RECORD(ButtonBinding);
ENG_REGISTER_COMPONENT(Button);

void ButtonBinding::Reflect(TypeBuilder<ButtonBinding>& t) {
  // The content key is "class", a C++ keyword, so the member needs another name.
  t.Field("target", &ButtonBinding::target)
      .Field("class", &ButtonBinding::className)
      .Field("method", &ButtonBinding::method)
      .Field("argument", &ButtonBinding::argument);
}

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Method("Click", &Button::Click);
  t.info().checkLoaded = [](const Component& c, LoadContext& ctx) { static_cast<const Button&>(c).CheckBindings(ctx); };
}

void Button::CheckBindings(LoadContext& ctx) const {
  const std::string where = gameObject().path();
  for (size_t i = 0; i < onClick.size(); ++i) {
    const ButtonBinding& b = onClick[i];
    const std::string field = "Button.onClick[" + std::to_string(i) + "]";
    const char* kind = ArgumentKindName(b.argument.kind);
    // A class name wins over a target when both are set, as it does in Click.
    if (!b.className.empty()) {
      if (!TypeRegistry::Get().FindStaticMethod(b.className, b.method, b.argument))
        ctx.Error(where, field, "there is no static " + b.className + "." + b.method + " taking " + kind);
    } else if (const GameObject* target = b.target.get(); target && !target->HasMessageHandler(b.method, b.argument)) {
      // (A target path that did not resolve is already a line of its own.)
      ctx.Error(where, field,
                "no component of " + target->path() + " has the method \"" + b.method + "\" taking " + kind);
    }
  }
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // A binding may load a level that destroys this button; copy what the loop needs.
  std::vector<ButtonBinding> bindings = onClick;
  // A listener that changes listeners_ during the click affects the next click, not this loop.
  std::vector<std::function<void()>> listeners = listeners_;
  std::string where = gameObject().path();
  for (size_t i = 0; i < bindings.size(); ++i) {
    const ButtonBinding& b = bindings[i];
    if (!b.className.empty()) {
      CallStatic(b, where);
      continue;
    }
    // Tested before get(), so a target that was not set and one that was destroyed give different
    // messages. Either way the loop goes on to the next binding.
    if (b.target.IsNone()) {
      Logf(LogLevel::Error, "ui error: button %s: a click binding has no target", where.c_str());
      continue;
    }
    // Destroyed since the load (with its level, say): said, and nothing is read from it.
    GameObject* target = b.target.get();
    if (!target) {
      Logf(LogLevel::Error, "ui error: button %s: the target of \"%s\" is gone", where.c_str(), b.method.c_str());
      continue;
    }
    if (!target->SendMessage(b.method, b.argument))
      Logf(LogLevel::Error, "ui error: button %s: no component of %s has the method \"%s\" taking %s", where.c_str(),
           target->path().c_str(), b.method.c_str(), ArgumentKindName(b.argument.kind));
  }
  for (auto& l : listeners)
    if (l) l();
}

// Works from its parameters alone: an earlier binding in Click's loop may have destroyed this
// button, so its path comes in as a copy made before the first call.
void Button::CallStatic(const ButtonBinding& b, const std::string& where) {
  // The argument is part of the lookup, so a method of the right name that doesn't take this kind
  // counts as not found.
  const StaticMethodInfo* m = TypeRegistry::Get().FindStaticMethod(b.className, b.method, b.argument);
  if (!m) {
    Logf(LogLevel::Error, "ui error: button %s: there is no static %s.%s taking %s", where.c_str(), b.className.c_str(),
         b.method.c_str(), ArgumentKindName(b.argument.kind));
    return;
  }
  m->call(b.argument);
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace eng
