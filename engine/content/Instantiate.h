#pragma once
#include <string>

#include "engine/content/Prefab.h"
#include "engine/math/Quat.h"

namespace eng {

class GameObject;
class Transform;
class World;

// Copies a template into the world. The copy keeps the template's own placement (as local
// values under `parent`), or is placed at the given world position and rotation. Returns null
// for an empty template. Callbacks run when the whole copy exists.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent, Vec3 worldPosition, Quat worldRotation);

// Loads a scene file (an object, or {"objects": [...]}) into the world, as one load: every
// object exists before any first run. Returns the number of top-level objects made, -1 when the
// file cannot be read at all.
int LoadSceneFile(World& world, const std::string& file);
// The same from text already in memory; `file` names it in error lines.
int LoadSceneText(World& world, const std::string& text, const std::string& file);

}  // namespace eng
