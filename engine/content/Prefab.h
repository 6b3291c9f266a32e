#pragma once
#include <memory>
#include <string>

#include "engine/core/Json.h"

namespace eng {

// A template loaded from the resources folder: the object tree as data. Copies are made with
// Instantiate (engine/content/Instantiate.h).
struct PrefabData {
  std::string path;  // resources path, "Levels/Level3"
  std::string file;  // file it came from, for error lines
  Json root;
};

// A field that names a template by its resources path ("Templates/Smasher").
struct Prefab {
  std::shared_ptr<const PrefabData> data;
  explicit operator bool() const { return data != nullptr; }
};

}  // namespace eng
