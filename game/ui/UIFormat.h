#pragma once
// Small helpers the UI manager's files share: label formats and showing an element.
#include <string>

#include "engine/core/GameObject.h"

namespace game::ui_format {

// Every exact occurrence of `placeholder` replaced; a format without it comes back unchanged.
inline std::string ReplaceAll(std::string format, const std::string& placeholder, const std::string& value) {
  for (size_t at = format.find(placeholder); at != std::string::npos;
       at = format.find(placeholder, at + value.size()))
    format.replace(at, placeholder.size(), value);
  return format;
}

inline void SetShown(eng::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
template <class C>
void SetShown(C* c, bool shown) {
  if (c) c->gameObject().SetActive(shown);
}

}  // namespace game::ui_format
