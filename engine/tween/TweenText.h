#pragma once
// What text tweens need of a text, without the tween library knowing the text classes.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {

enum class ScrambleMode {
  None,
  Numerals,  // unrevealed characters show random digits 0-9
};

struct TextTarget {
  GameObject* owner = nullptr;  // the tween stops once this object is destroyed
  const void* key = nullptr;    // what KillTweensOf finds it by (the text component)
  std::function<std::string()> getText;
  std::function<void(const std::string&)> setText;
  std::function<float()> getAlpha;
  std::function<void(float)> setAlpha;
};

template <class T>
concept TextComponent = std::is_base_of_v<Component, T> && requires(T& t) {
  t.GetText();
  t.SetText(std::string());
  t.color.a;
};

// Adapts a text component (UIText, Text3D): text through GetText/SetText, alpha through color.a.
template <class T>
  requires TextComponent<T>
TextTarget MakeTextTarget(T& text) {
  TextTarget t;
  t.owner = &text.gameObject();
  t.key = &text;
  T* p = &text;
  t.getText = [p] { return std::string(p->GetText()); };
  t.setText = [p](const std::string& s) {
    if (p->GetText() != s) p->SetText(s);
  };
  t.getAlpha = [p] { return p->color.a; };
  t.setAlpha = [p](float a) { p->color.a = a; };
  return t;
}

}  // namespace eng
