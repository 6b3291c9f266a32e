/*
 * Turns a level's JSON template into a flat LevelLayout of finish, gate pairs, buttons, obstacles
 * and crowd raisers. ReadLevelLayout loads and parses the text, then Walk goes down the tree,
 * adding each node's position to its parent's and recognising pieces by their component types.
 * Each node passes through Expanded first, so pieces that come from other templates are found too.
 * The gate pairs are sorted by z only after the whole walk.
 */
#include "tools/levelcheck/LevelLayout.h"

#include <algorithm>

#include "engine/content/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/JsonRead.h"

namespace levelcheck {
namespace {

using eng::Json;

// One coordinate of an object's "position" (0 without one).
float Coordinate(const Json& o, size_t axis) {
  // An array that does not have exactly three entries counts as no position, so the axis index
  // stays in range.
  const Json* p = o.Find("position");
  return (p && p->IsArray() && p->size() == 3) ? (*p)[axis].AsFloat() : 0.0f;
}

float Z(const Json& o) { return Coordinate(o, 2); }
float X(const Json& o) { return Coordinate(o, 0); }

// Gives the first component of that type, or null. The pointer points into `o`, so `o` must
// outlive it.
const Json* FindComponent(const Json& o, const char* type) {
  const Json* c = o.Find("components");
  if (!c || !c->IsArray()) return nullptr;
  for (const Json& comp : *c)
    if (comp.IsObject() && comp.TextOr("type", "") == type) return &comp;
  return nullptr;
}

// The width across the track of an object's first box collider (0 without one).
float TriggerWidth(const Json& o) {
  const Json* box = FindComponent(o, "BoxCollider");
  if (!box) return 0;
  const Json* size = box->Find("size");
  // A collider without a usable size counts as 1 wide, unlike a missing collider, which gives 0.
  return (size && size->IsArray() && size->size() == 3 && (*size)[0].IsNumber()) ? (*size)[0].AsFloat() : 1.0f;
}

// A missing or unknown door type falls back to 0, speed.
int DoorTypeIndex(const Json& door) {
  const std::string_view t = door.TextOr("doorType", "AttackSpeed");
  if (t == "Width_Smasher") return 1;
  if (t == "Power_Smasher") return 2;
  return 0;
}

// A node that places a copy of another template, seen as the loader builds it: the template's
// tree with the node's placement, components and children on top.
Json Expanded(const Json& o, int depth = 0) {
  const Json* t = o.Find("template");
  // The depth limit ends a chain of templates that name each other. Here and on a failed read the
  // node is used as written.
  if (!t || !t->IsString() || depth > 8) return o;
  std::string text;
  if (!eng::ReadResourceText(t->AsString(), text)) return o;
  Json base;
  if (!eng::ReadJson(text, base) || !base.IsObject()) return o;
  base = Expanded(base, depth + 1);
  for (const char* list : {"components", "children"})
    if (const Json* extra = o.Find(list); extra && extra->IsArray())
      for (const Json& item : *extra) base[list].PushBack(item);
  // The node's position replaces the template's rather than adding to it.
  if (const Json* p = o.Find("position")) base["position"] = *p;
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
    info.pad = ob->BoolOr("jumpToDie", false);
    info.x = x;
    info.z = z;
    info.width = TriggerWidth(o);
    out.obstacles.push_back(info);
  }
  if (FindComponent(o, "EnemySpawnCountChanger")) out.crowdRaiserZ.push_back(z);
  if (FindComponent(o, "EnemySpawnerController")) out.spawnWidth = TriggerWidth(o);
  const Json* kids = o.Find("children");
  if (!kids || !kids->IsArray()) return;
  // A pair: a parent whose children are two gates.
  std::vector<GateInfo> doors;
  for (const Json& k : *kids) {
    if (const Json* d = FindComponent(k, "DoorController"); d) {
      GateInfo g;
      g.x = x + X(k);
      g.doorType = DoorTypeIndex(*d);
      g.changeVal = float(d->NumberOr("changeVal", 1.0));
      g.addition = d->BoolOr("addition", true);
      doors.push_back(g);
    }
  }
  // Any other number of gates under one parent adds no pair.
  if (doors.size() == 2) {
    GatePair pair;
    pair.z = z;
    // Sorted by x, not by order in the file: gates at 1.5 and -1.5 give -1.5 as left. On a tie the
    // first stays left.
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
  Json root;
  eng::JsonError fault;
  if (!eng::ReadJson(text, root, &fault)) {
    error = path + " is not valid JSON (" + fault.Text() + ")";
    return false;
  }
  if (!root.IsObject()) {
    error = path + " is not a JSON object";
    return false;
  }
  // Cleared only once the JSON is good, so the earlier failures leave `out` as it was.
  out = LevelLayout{};
  Walk(root, 0, 0, out);
  std::sort(out.gates.begin(), out.gates.end(), [](const GatePair& a, const GatePair& b) { return a.z < b.z; });
  // finishZ starts at 0, so a walk that met no finish ends here, with `out` already filled.
  if (out.finishZ <= 0) {
    error = path + " has no finish line";
    return false;
  }
  return true;
}

}  // namespace levelcheck
