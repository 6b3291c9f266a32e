#include "tools/levelcheck/LevelLayout.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"

namespace levelcheck {
namespace {

using Json = nlohmann::json;

float Z(const Json& o) {
  auto p = o.find("position");
  return (p != o.end() && p->is_array() && p->size() == 3) ? (*p)[2].get<float>() : 0.0f;
}
float X(const Json& o) {
  auto p = o.find("position");
  return (p != o.end() && p->is_array() && p->size() == 3) ? (*p)[0].get<float>() : 0.0f;
}

const Json* FindComponent(const Json& o, const char* type) {
  auto c = o.find("components");
  if (c == o.end() || !c->is_array()) return nullptr;
  for (const Json& comp : *c)
    if (comp.is_object() && comp.value("type", "") == type) return &comp;
  return nullptr;
}

// The width across the track of an object's first box collider (0 without one).
float TriggerWidth(const Json& o) {
  const Json* box = FindComponent(o, "BoxCollider");
  if (!box) return 0;
  auto size = box->find("size");
  return (size != box->end() && size->is_array() && size->size() == 3 && (*size)[0].is_number()) ? (*size)[0].get<float>()
                                                                                                  : 1.0f;
}

int DoorTypeIndex(const Json& door) {
  const std::string t = door.value("doorType", "AttackSpeed");
  if (t == "Width_Smasher") return 1;
  if (t == "Power_Smasher") return 2;
  return 0;
}

// A node that places a copy of another template, seen as the loader builds it: the template's
// tree with the node's placement, components and children on top.
Json Expanded(const Json& o, int depth = 0) {
  auto t = o.find("template");
  if (t == o.end() || !t->is_string() || depth > 8) return o;
  std::string text;
  if (!eng::ReadResourceText(t->get<std::string>(), text)) return o;
  Json base = Json::parse(text, nullptr, false);
  if (base.is_discarded() || !base.is_object()) return o;
  base = Expanded(base, depth + 1);
  for (const char* list : {"components", "children"})
    if (auto extra = o.find(list); extra != o.end() && extra->is_array())
      for (const Json& item : *extra) base[list].push_back(item);
  if (auto p = o.find("position"); p != o.end()) base["position"] = *p;
  return base;
}

// Walks the tree with positions added up (the level templates use no rotation or scale on
// the pieces this reads).
void Walk(const Json& node, float px, float pz, LevelLayout& out) {
  const Json o = Expanded(node);
  const float x = px + X(o), z = pz + Z(o);
  if (FindComponent(o, "FinishController")) out.finishZ = z;
  if (const Json* b = FindComponent(o, "ObstacleButtonController"); b) {
    out.buttonX.push_back(x);
    out.buttonZ.push_back(z);
  }
  if (const Json* ob = FindComponent(o, "ObstacleController"); ob && !FindComponent(o, "TweenAnimation")) {
    ObstacleInfo info;
    info.pad = ob->value("jumpToDie", false);
    info.x = x;
    info.z = z;
    info.width = TriggerWidth(o);
    out.obstacles.push_back(info);
  }
  if (FindComponent(o, "EnemySpawnCountChanger")) out.crowdRaiserZ.push_back(z);
  if (FindComponent(o, "EnemySpawnerController")) out.spawnWidth = TriggerWidth(o);
  auto kids = o.find("children");
  if (kids == o.end() || !kids->is_array()) return;
  // A pair: a parent whose children are two gates.
  std::vector<GateInfo> doors;
  for (const Json& k : *kids) {
    if (const Json* d = FindComponent(k, "DoorController"); d) {
      GateInfo g;
      g.x = x + X(k);
      g.doorType = DoorTypeIndex(*d);
      g.changeVal = d->value("changeVal", 1.0f);
      g.addition = d->value("addition", true);
      doors.push_back(g);
    }
  }
  if (doors.size() == 2) {
    GatePair pair;
    pair.z = z;
    pair.left = doors[0].x <= doors[1].x ? doors[0] : doors[1];
    pair.right = doors[0].x <= doors[1].x ? doors[1] : doors[0];
    out.gates.push_back(pair);
  }
  for (const Json& k : *kids) Walk(k, x, z, out);
}

}  // namespace

bool ReadLevelLayout(int level, LevelLayout& out, std::string& error) {
  std::string text;
  const std::string path = "Levels/Level" + std::to_string(level);
  if (!eng::ReadResourceText(path, text)) {
    error = "no level template " + path;
    return false;
  }
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = path + " is not a JSON object";
    return false;
  }
  out = LevelLayout{};
  Walk(root, 0, 0, out);
  std::sort(out.gates.begin(), out.gates.end(), [](const GatePair& a, const GatePair& b) { return a.z < b.z; });
  if (out.finishZ <= 0) {
    error = path + " has no finish line";
    return false;
  }
  return true;
}

}  // namespace levelcheck
