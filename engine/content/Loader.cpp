// Builds objects from content data: the scene file and templates from the resources folder.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include <sys/stat.h>

#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/content/Resources.h"
#include "engine/core/FileText.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"

#ifndef GAME_CONTENT_DIR
// ContentRoot() falls back to this when the environment names no folder. A relative path, so it
// depends on the process's working directory.
#define GAME_CONTENT_DIR "content"
#endif

namespace eng {
namespace {

// The resources folder and what was read from it, kept by the runtime.
struct ContentStore : RuntimePart {
  std::string root;  // empty: the default, found on first use
  // Keyed by resources path. A null entry means the file was read but gave no usable template, so
  // it isn't parsed and reported again on each request.
  std::map<std::string, std::shared_ptr<const PrefabData>> prefabs;
  ResourceFetcher fetcher = nullptr;
};

ContentStore& Content() { return Runtime::Current().Get<ContentStore>(); }
std::string& RootOverride() { return Content().root; }
std::map<std::string, std::shared_ptr<const PrefabData>>& PrefabCache() { return Content().prefabs; }

// A resources path must stay inside the resources folder.
bool SafeResourcePath(const std::string& p) {
  if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // Checks the path part by part. The <= matters for a trailing slash: "Levels/" leaves start at
  // 7, equal to the size, and that last turn finds the empty part and refuses it. "Levels//L3"
  // fails on its empty middle part.
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

// Carries one load from JSON to finished objects. Build makes the tree and only queues references
// and components; ResolveReferences and then CheckNames work through those queues. Callers run all
// three in that order between BeginBatch and EndBatch, so no callback meets a half-filled field.
// The error count, the template count and the open templates belong to the whole load, so use a
// new Builder for each one.
class Builder {
 public:
  Builder(World& world, const std::string& file) {
    ctx_.world = &world;
    ctx_.file = file;
  }

  // Makes the object for one node, then its components, then its children, by recursion. Null
  // means this node made nothing and the error is already logged. A parent ignores a null child,
  // so one bad node costs its own subtree and not its siblings.
  GameObject* Build(const Json& node, Transform* parent, int depth = 0) {
    World& world = *ctx_.world;
    if (!node.IsObject()) {
      ctx_.Error(parent ? parent->gameObject().path() : "", "", "expected an object");
      return nullptr;
    }
    // Children and included templates both add a level, so depth 64 is still built and 65 is
    // refused. This bounds the recursion on the call stack.
    if (depth > 64) {
      ctx_.Error(parent ? parent->gameObject().path() : "", "", "objects nested too deep");
      return nullptr;
    }
    GameObject* o = nullptr;
    if (const Json* it = node.Find("template")) {
      // A copy of another template, with its placement and name overridable here.
      if (!it->IsString()) {
        ctx_.Error(parent ? parent->gameObject().path() : "", "template", "expected a template path");
        return nullptr;
      }
      Prefab p = LoadPrefab(it->AsString());
      if (!p) {
        ctx_.Error(parent ? parent->gameObject().path() : "", "template",
                   "no template at \"" + it->AsString() + "\"");
        return nullptr;
      }
      // A template inside itself would nest until the depth limit, an error at every level.
      if (std::find(openTemplates_.begin(), openTemplates_.end(), p.data->path) != openTemplates_.end()) {
        ctx_.Error(parent ? parent->gameObject().path() : "", "template",
                   "\"" + p.data->path + "\" includes itself; the copy is left out");
        return nullptr;
      }
      // Counts copies over the whole load and is never lowered. The depth limit alone doesn't
      // bound breadth: if each template includes the next one twice, there are 2 + 4 + 8 + ...
      // copies, 4094 after eleven levels, and the twelfth goes past the limit.
      if (++nestedTemplates_ > 4096) {
        ctx_.Error("", "template", "too many nested templates");
        return nullptr;
      }
      // Errors inside the template must name the template's file, so the file is swapped for the
      // nested Build and put back before this node's own fields are read.
      std::string savedFile = ctx_.file;
      ctx_.file = p.data->file;
      openTemplates_.push_back(p.data->path);
      o = Build(p.data->root, parent, depth + 1);
      openTemplates_.pop_back();
      ctx_.file = savedFile;
      if (!o) return nullptr;
    } else {
      std::string name = "Object";
      if (const Json* n = node.Find("name")) {
        if (n->IsString()) name = n->AsString();
        else ctx_.Error(parent ? parent->gameObject().path() : "", "name", "expected a string");
      }
      o = world.CreateObject(name, parent);
    }
    // For a template copy this is the second pass: the nested Build has set the template's own
    // values, and the keys given here replace them. Keys left out keep what the template set.
    // Components and children listed here are added to those the template made.
    ReadObjectFields(node, *o);
    if (const Json* comps = node.Find("components")) {
      if (!comps->IsArray()) ctx_.Error(o->path(), "components", "expected a list");
      else
        for (const Json& c : *comps) BuildComponent(c, *o);
    }
    if (const Json* kids = node.Find("children")) {
      if (!kids->IsArray()) ctx_.Error(o->path(), "children", "expected a list");
      else
        for (const Json& k : *kids) Build(k, &o->transform(), depth + 1);
    }
    return o;
  }

  void ResolveReferences() {
    // The slots were noted while fields were read, so the objects and lists that hold them must
    // not have moved or gone since. A path that leads nowhere, or to an object without the wanted
    // component, is reported and leaves its field as it was.
    for (auto& f : ctx_.fixups) {
      GameObject* target = ResolvePath(f.from, f.path);
      if (!target) {
        ctx_.Error(f.where, "", "no object at \"" + f.path + "\"");
        continue;
      }
      std::string err;
      if (!f.apply(f.slot, target, err)) ctx_.Error(f.where, "", "\"" + f.path + "\": " + err);
    }
    ctx_.fixups.clear();
  }

  // Names that are called by name (delayed calls, button bindings) checked once every
  // reference is resolved: a misspelling is one line now, not silence when it fires.
  void CheckNames() {
    const TypeRegistry& registry = TypeRegistry::Get();
    // ctx_.file has moved on by now, so each component brings the file it was built from. An error
    // in an included template then names that template and not the scene around it.
    for (const auto& [c, file] : built_) {
      const TypeInfo* ti = c->typeInfo();
      if (!ti) continue;
      ctx_.file = file;
      if (const std::vector<std::string>* names = registry.CallsByName(ti->type))
        for (const std::string& n : *names)
          if (!ti->FindMethod(n))
            ctx_.Error(c->gameObject().path(), ti->name, "has no method \"" + n + "\", which the game calls by name");
      if (ti->checkLoaded) ti->checkLoaded(*c, ctx_);
    }
    built_.clear();
  }

  int errors() const { return ctx_.errors; }
  LoadContext& ctx() { return ctx_; }

 private:
  void ReadObjectFields(const Json& node, GameObject& o) {
    Transform& t = o.transform();
    // Each value is read into a local and applied only when sound, so a bad one leaves the object
    // with its default or, in a template copy, with the template's value.
    for (const JsonMember& m : node.Members()) {
      const std::string& key = m.key;
      const Json* it = &m.value;
      std::string err;
      bool ok = true;
      if (key == "name" || key == "template" || key == "components" || key == "children") {
        // A plain object already has this name from Build; for a template copy, this is where the
        // new name replaces the template's.
        if (key == "name" && it->IsString()) o.SetName(it->AsString());
        continue;
      } else if (key == "tag") {
        std::string tag;
        ok = detail::ReadValue(tag, *it, ctx_, err);
        if (ok) o.SetTag(tag);
      } else if (key == "active") {
        bool a = true;
        ok = detail::ReadValue(a, *it, ctx_, err);
        if (ok) o.SetActive(a);  // no callbacks yet: the load is still being built
      } else if (key == "position") {
        Vec3 p;
        ok = detail::ReadValue(p, *it, ctx_, err);
        if (ok) t.SetLocalPosition(p);
      } else if (key == "rotation") {
        Vec3 e;
        ok = detail::ReadValue(e, *it, ctx_, err);
        if (ok) t.SetLocalEulerAngles(e);
      } else if (key == "scale") {
        Vec3 s;
        ok = detail::ReadValue(s, *it, ctx_, err);
        if (ok) t.SetLocalScale(s);
      } else if (key == "comment" || key.rfind("//", 0) == 0) {
        continue;
      } else {
        ok = false;
        err = "unknown key";
      }
      if (!ok) ctx_.Error(o.path(), key, err);
    }
  }

  void BuildComponent(const Json& node, GameObject& o) {
    if (!node.IsObject()) {
      ctx_.Error(o.path(), "components", "expected an object");
      return;
    }
    const Json* tn = node.Find("type");
    if (!tn || !tn->IsString()) {
      ctx_.Error(o.path(), "components", "a component without a \"type\"");
      return;
    }
    const std::string typeName = tn->AsString();
    const TypeInfo* ti = TypeRegistry::Get().Find(typeName);
    // A registered type may have no create function: records and abstract components are
    // registered for their fields alone and can't be attached to an object.
    if (!ti || !ti->create) {
      ctx_.Error(o.path(), typeName, "unknown component type");
      return;
    }
    // Attached first (no callbacks inside a load), then its fields are read.
    Component* c = o.AddComponent(ti->create());
    // Queued with the file now being read, for CheckNames, which runs after the whole tree is
    // built.
    built_.push_back({c, ctx_.file});
    // AddReference takes this object as the start of relative paths, and error lines take their
    // object path from it.
    ctx_.object = &o;
    for (const JsonMember& m : node.Members()) {
      const std::string& key = m.key;
      const Json* it = &m.value;
      if (key == "type" || key == "comment" || key.rfind("//", 0) == 0) continue;
      if (key == "enabled") {
        if (it->IsBool()) c->SetEnabled(it->AsBool());
        else ctx_.Error(o.path(), typeName + ".enabled", "expected true or false");
        continue;
      }
      const FieldInfo* f = ti->FindField(key);
      if (!f) {
        ctx_.Error(o.path(), typeName + "." + key, "unknown field");
        continue;
      }
      ctx_.fieldPath = typeName + "." + key;
      // A list of references may queue several fixups before a later item fails. Cutting the queue
      // back to this size drops them, so a field reported as bad isn't partly filled in
      // afterwards.
      size_t fixupsBefore = ctx_.fixups.size();
      std::string err;
      // The address passed on must be that of the Component base, because Slot casts the void
      // pointer back to Component. A pointer to the derived class could hold another address.
      if (!f->Read(static_cast<void*>(c), *it, ctx_, err)) {
        ctx_.fixups.resize(fixupsBefore);
        ctx_.Error(o.path(), typeName + "." + key, err);
      }
    }
  }

 public:
  // The templates being built, outermost first: the one copied and those it includes.
  void EnterTemplate(const std::string& path) { openTemplates_.push_back(path); }

 private:
  LoadContext ctx_;
  struct Built {
    Component* component;
    std::string file;
  };
  std::vector<Built> built_;
  int nestedTemplates_ = 0;
  std::vector<std::string> openTemplates_;
};

// Both public Instantiate forms end here; a null pos or rot keeps the template's own value. Null
// comes back for an empty template, when no world is current, or when the root can't be built.
GameObject* InstantiateImpl(const Prefab& prefab, Transform* parent, const Vec3* pos, const Quat* rot) {
  World* world = World::Current();
  if (!prefab || !world) return nullptr;
  world->BeginBatch();
  Builder b(*world, prefab.data->file);
  // Build notes only the templates it includes, so the outermost one is entered by hand. Without
  // it, a template that includes itself would be caught one copy too late.
  b.EnterTemplate(prefab.data->path);
  GameObject* root = b.Build(prefab.data->root, parent);
  if (root) {
    // Placed after Build, which has applied the template's local values, and before EndBatch, so
    // callbacks find the object at its final place.
    if (pos) root->transform().SetPosition(*pos);
    if (rot) root->transform().SetRotation(*rot);
  }
  b.ResolveReferences();
  b.CheckNames();
  // Reached with a null root too, so each BeginBatch gets its EndBatch.
  world->EndBatch();
  return root;
}

}  // namespace

// ---- reflection helpers (declared in Reflect.h) ----

GameObject* ResolvePath(GameObject* from, const std::string& path) {
  if (!from) return nullptr;
  if (path.empty() || path == ".") return from;
  if (path[0] == '/') return from->world().Find(path);
  // Climb the leading ".." steps; climbing past a top-level object reaches the scene itself,
  // so "../Sibling" also works between top-level objects.
  std::string_view rest = path;
  Transform* at = &from->transform();
  // From a child of P, "../Sibling" leaves "Sibling" and moves to P, whose Find does the rest.
  // From a top-level object the parent is null, so the world looks up "Sibling". A lone ".." there
  // gives null, since the scene itself is no object.
  while (rest.substr(0, 2) == "..") {
    // Only a whole ".." part climbs; a name such as "..x" is left for Find.
    if (rest.size() > 2 && rest[2] != '/') break;
    rest.remove_prefix(rest.size() > 2 ? 3 : 2);
    if (!at) return nullptr;
    at = at->parent();
    if (!at) {
      if (rest.empty() || rest.substr(0, 2) == "..") return nullptr;
      return from->world().Find(rest);
    }
  }
  if (rest.empty()) return &at->gameObject();
  Transform* t = at->Find(rest);
  return t ? &t->gameObject() : nullptr;
}

// Answers from the cache first, then reads and parses the file. Copies share the parsed data
// through the shared_ptr, so a Prefab still held stays valid after the cache is cleared.
Prefab LoadPrefab(const std::string& resourcesPath) {
  auto& cache = PrefabCache();
  if (auto it = cache.find(resourcesPath); it != cache.end()) return Prefab{it->second};
  Prefab result;
  std::string text;
  // A file that is not there is not remembered as missing: it may arrive later (fetched).
  if (!SafeResourcePath(resourcesPath) || !ReadResourceText(resourcesPath, text)) return result;
  auto data = std::make_shared<PrefabData>();
  data->path = resourcesPath;
  data->file = "Resources/" + resourcesPath + ".json";
  JsonError fault;
  if (!ReadJson(text, data->root, &fault)) {
    Log(LogLevel::Error, "content error: " + data->file + ": (root): not valid JSON (" + fault.Text() + ")");
  } else if (!data->root.IsObject()) {
    Log(LogLevel::Error, "content error: " + data->file + ": (root): not a JSON object");
  } else {
    result.data = data;
  }
  // Stored even when null: a broken file logs its error once, and later calls return an empty
  // Prefab quietly until ClearPrefabCache.
  cache[resourcesPath] = result.data;
  return result;
}

namespace detail {

// Fills a registered plain struct. It reads on past a bad member so that a single error names them
// all, as in "a: unknown field; b: expected a number". Members that read well are set even when
// the result is false.
bool ReadRecord(const std::type_info& type, void* object, const Json& v, LoadContext& ctx, std::string& err) {
  const TypeInfo* ti = TypeRegistry::Get().Find(std::type_index(type));
  // The comma operator sets err first and then yields false as the return value; the readers below
  // use the same form.
  if (!ti) return err = "record type not registered", false;
  if (!v.IsObject()) return err = "expected an object", false;
  std::string problems;
  for (const JsonMember& m : v.Members()) {
    if (m.key == "comment") continue;
    const FieldInfo* f = ti->FindField(m.key);
    std::string e;
    if (!f) e = "unknown field";
    else if (f->Read(object, m.value, ctx, e)) continue;
    if (!problems.empty()) problems += "; ";
    problems += m.key + ": " + e;
  }
  if (problems.empty()) return true;
  err = problems;
  return false;
}

// Stores the member pointer as raw bytes, so that one class serves all member types; size must not
// exceed the member array, which Slot checks at compile time. AddField takes over the new object,
// and the caller uses the returned reference to add a rule or enum names.
MemberField& AddMemberField(TypeInfo& info, const char* name, const void* member, size_t size,
                            MemberField::Reader read) {
  auto* f = new MemberField();
  std::memcpy(f->member, member, size);
  f->read = read;
  AddField(info, f, name);
  return *f;
}

void ReportUsedNumber(const MemberField& f, LoadContext& ctx, double given, double used) {
  // In a record (a list item) the context names the list; the field is added to it.
  std::string field = ctx.fieldPath;
  const std::string& name = f.name;
  // With "Mover.speed" and the field "speed" the path already ends in the name and stays as it is.
  // With "Spawner.waves" and "delay" it becomes "Spawner.waves.delay".
  if (field.size() < name.size() || field.compare(field.size() - name.size(), name.size(), name) != 0)
    field += std::string(field.empty() ? "" : ".") + name;
  ctx.Error(ctx.object ? ctx.object->path() : "", field,
            std::string("expected ") + f.expected + ", got " + NumberText(given) + "; " + NumberText(used) +
                " is used");
}

bool ReadFloats(const Json& v, float* out, int n, std::string& err) {
  if (!v.IsArray() || int(v.size()) != n) {
    err = "expected a list of " + std::to_string(n) + " numbers";
    return false;
  }
  // All items are checked before the first is written, so a bad list leaves out unchanged. The
  // caller must provide room for n floats in a row.
  for (int i = 0; i < n; ++i)
    if (!v[size_t(i)].IsNumber()) return err = "expected a list of " + std::to_string(n) + " numbers", false;
  for (int i = 0; i < n; ++i) out[i] = v[size_t(i)].AsFloat();
  return true;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Text gives two hex digits a channel, scaled from 0-255 to 0-1: "#ff8000" becomes 1, 128/255
// (about 0.502), 0. Alpha is 1 when left out. List values are taken unscaled, so they are expected
// in 0-1 already.
bool ReadColor(const Json& v, Color& out, std::string& err) {
  if (v.IsString()) {
    std::string s = v.AsString();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) return err = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"", false;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
      int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
      if (hi < 0 || lo < 0) return err = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"", false;
      ch[i] = float(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  if (v.IsArray() && (v.size() == 3 || v.size() == 4)) {
    float ch[4] = {1, 1, 1, 1};
    if (!ReadFloats(v, ch, int(v.size()), err)) return false;
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  err = "expected a colour: \"#rrggbb\" or [r, g, b(, a)]";
  return false;
}

std::string NumberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Takes a name, matched exactly, or its index: with the names "Tap" and "Drag", both "Drag" and 1
// give 1. The error lists the names that would do.
bool ReadEnum(const Json& v, int& out, const char* const* names, size_t count, std::string& err) {
  if (v.IsString()) {
    for (size_t i = 0; i < count; ++i)
      if (v.AsString() == names[i]) {
        out = int(i);
        return true;
      }
  } else if (v.IsInteger()) {
    const int64_t i = v.AsInt64();
    if (i >= 0 && uint64_t(i) < count) {
      out = int(i);
      return true;
    }
  }
  err = "expected one of";
  for (size_t i = 0; i < count; ++i) err += std::string(i ? ", " : " ") + names[i];
  return false;
}

bool ReadMethodArgument(const Json& v, MethodArgument& out, std::string& err) {
  if (v.IsBool()) {
    out = MethodArgument::Bool(v.AsBool());
  } else if (v.IsInteger()) {
    // Tested before IsNumber so that whole numbers arrive as Int. One too big for int is an error
    // and doesn't fall through to Float, which could round it.
    const int64_t i = v.AsInt64();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
      return err = "expected an integer in range", false;
    out = MethodArgument::Int(int(i));
  } else if (v.IsNumber()) {
    const double d = v.AsDouble();
    // Tests the value as a float: 1e39 is finite as a double but too large for a float.
    if (!std::isfinite(float(d))) return err = "expected a finite number", false;
    out = MethodArgument::Float(float(d));
  } else if (v.IsString()) {
    out = MethodArgument::Text(v.AsString());
  } else {
    return err = "expected one argument: true or false, a number or a text", false;
  }
  return true;
}

// Only queues the reference, since the target may come later in the file; ResolveReferences fills
// the slot. The slot must keep its address until then, which is why lists are sized before their
// items are read. A null leaves the field as it is.
void AddReference(LoadContext& ctx, const Json& v, bool (*apply)(void*, GameObject*, std::string&), void* slot,
                  bool& ok, std::string& err) {
  if (v.IsNull()) return;  // explicitly none
  if (!v.IsString()) {
    ok = false;
    err = "expected a path to an object";
    return;
  }
  ctx.fixups.push_back({ctx.object, v.AsString(),
                        (ctx.object ? ctx.object->path() : std::string()) + ": " + ctx.fieldPath,
                        apply, slot});
}

}  // namespace detail

// ---- resources ----

const std::string& ContentRoot() {
  // Settled on first use and then kept: a folder from SetContentRoot, else the environment
  // variable if it isn't empty, else the built-in default. Later changes to the environment have
  // no effect unless the root is set to empty again.
  if (RootOverride().empty()) {
    const char* env = std::getenv("GAME_CONTENT_DIR");
    RootOverride() = (env && *env) ? env : GAME_CONTENT_DIR;
  }
  return RootOverride();
}

void SetContentRoot(const std::string& dir) {
  RootOverride() = dir;
  // Cache keys don't include the root, so an old entry would otherwise answer for the same path in
  // the new folder.
  ClearPrefabCache();
}

std::string ResourcesRoot() { return ContentRoot() + "/Resources"; }

bool ReadResourceText(const std::string& resourcesPath, std::string& out) {
  if (!SafeResourcePath(resourcesPath)) return false;
  return ReadFileText(ResourcesRoot() + "/" + resourcesPath + ".json", out);
}

namespace {
ResourceFetcher& Fetcher() { return Content().fetcher; }
}  // namespace

void SetResourceFetcher(ResourceFetcher fetcher) { Fetcher() = fetcher; }

void PrefetchResource(const std::string& resourcesPath) {
  // Does nothing without a fetcher. A cached null counts as present, so a file already found
  // broken isn't fetched again until the cache is cleared.
  if (Fetcher() && SafeResourcePath(resourcesPath) && !PrefabCache().count(resourcesPath))
    Fetcher()(resourcesPath);
}

bool ResourceOnHand(const std::string& resourcesPath) {
  if (!SafeResourcePath(resourcesPath)) return false;
  // A path cached as null counts as not on hand, though its file exists. For an uncached path only
  // the file's presence is tested, so true doesn't promise that it will parse.
  if (auto it = PrefabCache().find(resourcesPath); it != PrefabCache().end()) return it->second != nullptr;
  struct stat st {};
  return stat((ResourcesRoot() + "/" + resourcesPath + ".json").c_str(), &st) == 0;
}

void ClearPrefabCache() { PrefabCache().clear(); }
size_t CachedPrefabCount() { return PrefabCache().size(); }

// ---- copies and scenes ----

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return InstantiateImpl(prefab, parent, nullptr, nullptr);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent, Vec3 worldPosition, Quat worldRotation) {
  return InstantiateImpl(prefab, parent, &worldPosition, &worldRotation);
}

// Returns -1 only when the text as a whole is unusable. After that, a bad top-level object is
// logged and left out of the count, and the others still load.
int LoadSceneText(World& world, const std::string& text, const std::string& file) {
  Json root;
  JsonError fault;
  if (!ReadJson(text, root, &fault)) {
    Log(LogLevel::Error, "content error: " + file + ": (root): not valid JSON (" + fault.Text() + ")");
    return -1;
  }
  const Json* list = &root;
  // Declared out here because list may point to it until the loop ends. A single object is wrapped
  // as a list of one, and a bare list is used as it stands.
  Json wrapped;
  if (const Json* objects = root.Find("objects")) {
    list = objects;
  } else if (root.IsObject()) {
    wrapped = Json::Array({root});
    list = &wrapped;
  }
  if (!list->IsArray()) {
    Log(LogLevel::Error, "content error: " + file + ": (root): expected an object or {\"objects\": [...]}");
    return -1;
  }
  World* previous = World::Current();
  // Code that asks for World::Current() during the load, as InstantiateImpl does, must get this
  // world. The former one is put back afterwards; if there was none, this world stays current.
  world.MakeCurrent();
  world.BeginBatch();
  Builder b(world, file);
  int made = 0;
  for (const Json& node : *list)
    if (b.Build(node, nullptr)) ++made;
  b.ResolveReferences();
  b.CheckNames();
  world.EndBatch();
  if (previous && previous != &world) previous->MakeCurrent();
  return made;
}

int LoadSceneFile(World& world, const std::string& file) {
  std::string text, reason;
  if (!ReadFileText(file, text, &reason)) {
    Log(LogLevel::Error, "content error: " + file + ": cannot read the file (" + reason + ")");
    return -1;
  }
  return LoadSceneText(world, text, file);
}

}  // namespace eng
