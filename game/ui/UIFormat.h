#pragma once
// Small helpers the UI manager's files share: label formats and showing an element.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace game::ui_format {

// `format` with every exact occurrence of `placeholder` replaced by `value`, written into
// `out`, which keeps its capacity: a label rewritten each frame allocates nothing.
inline void ReplaceAllInto(std::string& out, std::string_view format, std::string_view placeholder,
                           std::string_view value) {
  out.clear();
  if (placeholder.empty()) {
    out.append(format);
    return;
  }
  size_t from = 0;
  for (size_t at = format.find(placeholder); at != std::string_view::npos; at = format.find(placeholder, from)) {
    out.append(format.substr(from, at - from));
    out.append(value);
    from = at + placeholder.size();
  }
  out.append(format.substr(from));
}

// Every exact occurrence of `placeholder` replaced; a format without it comes back unchanged.
inline std::string ReplaceAll(std::string_view format, std::string_view placeholder, std::string_view value) {
  std::string out;
  ReplaceAllInto(out, format, placeholder, value);
  return out;
}

inline void SetShown(eng::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
template <class C>
void SetShown(C* c, bool shown) {
  if (c) c->gameObject().SetActive(shown);
}

}  // namespace game::ui_format
