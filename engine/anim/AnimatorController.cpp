/*
 * Reads animator controllers from JSON and keeps them for reuse. Load looks in a cache held by the
 * runtime, reads the file on a miss and passes its text to Parse, which checks everything and
 * turns names into list indices, so that playing needs no checks or name lookups for them. Any
 * error drops the whole controller: the parsers return null with a message in err, and Load logs
 * it with the path. Finished controllers and clips are shared through const pointers and must be
 * treated as fixed.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/content/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace eng {

namespace {

// The animator divides by a clip's length, so it must never be zero.
constexpr float kShortestClip = 1e-4f;

// Kept per Runtime, so each one has its own set. A null entry stands for a path that failed to
// load.
struct ControllerCache : RuntimePart {
  std::map<std::string, std::shared_ptr<const AnimatorController>> byPath;
};

// On failure out may already hold some of the numbers, so callers must discard it.
bool ReadVec3(const Json& v, Vec3& out) {
  if (!v.IsArray() || v.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!v[i].IsNumber()) return false;
    out[i] = v[i].AsFloat();
  }
  return true;
}

// A missing key is no error and leaves out as it was, so the caller's default stands. A value that
// isn't finite is refused.
bool ReadNumber(const Json& o, const char* key, float& out, std::string& err) {
  if (!o.Contains(key)) return true;
  const Json& v = o[key];
  if (!v.IsNumber() || !std::isfinite(v.AsDouble())) {
    err = std::string("\"") + key + "\" must be a number";
    return false;
  }
  out = v.AsFloat();
  return true;
}

// A text field: left as it is where missing, an error where it is not text.
bool ReadText(const Json& o, const char* key, std::string& out, std::string& err) {
  const Json* it = o.Find(key);
  if (!it) return true;
  if (!it->IsString()) {
    err = std::string("\"") + key + "\" must be text";
    return false;
  }
  out = it->AsString();
  return true;
}

// Orders keys or events by time, those at the same time kept in the file's order. Lists are
// short and usually in order already: an insertion sort, with far less code in the download
// than std::stable_sort's.
template <class T>
void SortByTime(std::vector<T>& items) {
  // Takes each item out and shifts later ones right until its place is free: for times 0, 2, 1 the
  // 2 moves up and the 1 lands between.
  for (size_t i = 1; i < items.size(); ++i) {
    T item = std::move(items[i]);
    size_t j = i;
    // The strict comparison stops at an equal time, which is what keeps such items in file order.
    for (; j > 0 && item.time < items[j - 1].time; --j) items[j] = std::move(items[j - 1]);
    items[j] = std::move(item);
  }
}

// Builds one clip, or returns null with the reason in err. The comma in the error returns first
// stores the message and then yields the null pointer; the old err is read before it is replaced,
// so the inner message is kept behind the clip's name.
std::shared_ptr<AnimationClip> ParseClip(const std::string& name, const Json& c, std::string& err) {
  if (!c.IsObject()) {
    err = "clip \"" + name + "\" must be an object";
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  if (!ReadNumber(c, "length", clip->length, err)) return err = "clip \"" + name + "\": " + err, nullptr;
  // A length of zero or below is raised to the shortest one instead of being refused. Written this
  // way round, the test would catch NaN too.
  if (!(clip->length >= kShortestClip)) clip->length = kShortestClip;
  if (c.Contains("loop")) {
    if (!c["loop"].IsBool()) return err = "clip \"" + name + "\": \"loop\" must be true or false", nullptr;
    clip->loop = c["loop"].AsBool();
  }
  // Curves and events are both optional, so a clip may do nothing but call methods, or simply last
  // a while.
  if (c.Contains("curves")) {
    if (!c["curves"].IsArray()) return err = "clip \"" + name + "\": \"curves\" must be a list", nullptr;
    for (const Json& cv : c["curves"]) {
      AnimationCurve curve;
      if (!cv.IsObject()) return err = "clip \"" + name + "\": a curve must be an object", nullptr;
      std::string prop;
      if (!ReadText(cv, "path", curve.path, err) || !ReadText(cv, "property", prop, err))
        return err = "clip \"" + name + "\": " + err, nullptr;
      if (prop == "position") curve.property = AnimatedProperty::LocalPosition;
      else if (prop == "rotation") curve.property = AnimatedProperty::LocalRotation;
      else if (prop == "scale") curve.property = AnimatedProperty::LocalScale;
      else return err = "clip \"" + name + "\": unknown curve property \"" + prop + "\"", nullptr;
      // At least one key is demanded, so a loaded curve always has a value to hold.
      if (!cv.Contains("keys") || !cv["keys"].IsArray() || cv["keys"].empty())
        return err = "clip \"" + name + "\": a curve needs a list of keys", nullptr;
      for (const Json& k : cv["keys"]) {
        Keyframe key;
        if (!k.IsObject() || !k.Contains("t") || !k["t"].IsNumber() ||
            !k.Contains("value") || !ReadVec3(k["value"], key.value))
          return err = "clip \"" + name + "\": a key needs \"t\" and a \"value\" of three numbers", nullptr;
        key.time = k["t"].AsFloat();
        curve.keys.push_back(key);
      }
      // Sampling takes the first key as the earliest and the last as the latest, so the keys must
      // be in order whatever the file gives.
      SortByTime(curve.keys);
      curve.Prepare();
      clip->curves.push_back(std::move(curve));
    }
  }
  if (c.Contains("events")) {
    if (!c["events"].IsArray()) return err = "clip \"" + name + "\": \"events\" must be a list", nullptr;
    for (const Json& e : c["events"]) {
      if (!e.IsObject() || !e.Contains("time") || !e["time"].IsNumber() ||
          !e.Contains("method") || !e["method"].IsString())
        return err = "clip \"" + name + "\": an event needs a \"time\" and a \"method\"", nullptr;
      // Events outside the clip would never fire; keep them at its ends.
      float t = std::clamp(e["time"].AsFloat(), 0.0f, clip->length);
      // In a 2 s clip an event at 3 is kept at 2 and one at -1 at 0, which is why the length has
      // to be read first.
      clip->events.push_back({t, e["method"].AsString()});
    }
    // The animator fires events in list order, so this decides which handler runs first when one
    // step covers several.
    SortByTime(clip->events);
  }
  clip->PoseAt(0);  // sizes the shared poses now, at the load, not in a frame
  return clip;
}

// Treats the name as a resource path whose file holds a single clip object. The clip takes the
// path as its name.
std::shared_ptr<const AnimationClip> ClipByPath(const std::string& path, std::string& err) {
  std::string text;
  if (!ReadResourceText(path, text)) {
    err = "no clip named \"" + path + "\" in the file nor as a resource";
    return nullptr;
  }
  Json j;
  JsonError fault;
  if (!ReadJson(text, j, &fault)) {
    err = "clip resource \"" + path + "\" is not valid JSON (" + fault.Text() + ")";
    return nullptr;
  }
  return ParseClip(path, j, err);
}

}  // namespace

// Gives the state's index in this layer, or -1. Transitions and the default state store that
// index, so the list must not be reordered afterwards.
int AnimatorLayer::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return int(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return int(i);
  return -1;
}

namespace {

// The order of the sections matters: states look up parameters and clips, so both are read before
// the layers, whatever their order in the file. Within a layer the states come first, because the
// default state and the transitions name them.
std::shared_ptr<const AnimatorController> ParseController(std::string_view text, std::string& err) {
  Json read;
  JsonError fault;
  if (!ReadJson(text, read, &fault)) {
    err = "not valid JSON (" + fault.Text() + ")";
    return nullptr;
  }
  const Json& j = read;
  if (!j.IsObject()) {
    err = "not a JSON object";
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();

  if (j.Contains("parameters")) {
    if (!j["parameters"].IsArray()) return err = "\"parameters\" must be a list", nullptr;
    for (const Json& p : j["parameters"]) {
      AnimatorParameter param;
      if (!p.IsObject() || !p.Contains("name") || !p["name"].IsString())
        return err = "a parameter needs a \"name\"", nullptr;
      param.name = p["name"].AsString();
      // A parameter that gives no type is a Bool.
      std::string type = "Bool";
      if (!ReadText(p, "type", type, err)) return err = "parameter \"" + param.name + "\": " + err, nullptr;
      if (type == "Bool") {
        param.type = AnimatorParameterType::Bool;
        if (p.Contains("default")) {
          if (!p["default"].IsBool())
            return err = "parameter \"" + param.name + "\": a Bool default must be true or false", nullptr;
          param.defaultBool = p["default"].AsBool();
        }
      } else if (type == "Float") {
        param.type = AnimatorParameterType::Float;
        if (!ReadNumber(p, "default", param.defaultFloat, err))
          return err = "parameter \"" + param.name + "\": " + err, nullptr;
      } else {
        return err = "parameter \"" + param.name + "\": unknown type \"" + type + "\"", nullptr;
      }
      // Lookups stop at the first match, so a second parameter of the same name could never be
      // reached.
      if (c->FindParameter(param.name) >= 0)
        return err = "parameter \"" + param.name + "\" is given twice", nullptr;
      c->parameters.push_back(std::move(param));
    }
  }

  // States that name the same clip share one object and with it the poses already sampled.
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
  if (j.Contains("clips")) {
    if (!j["clips"].IsObject()) return err = "\"clips\" must be an object of named clips", nullptr;
    for (const JsonMember& m : j["clips"].Members()) {
      // ParseClip has already put the clip's name into err, so the message goes on unchanged.
      auto clip = ParseClip(m.key, m.value, err);
      if (!clip) return nullptr;
      clips[m.key] = std::move(clip);
    }
  }

  if (!j.Contains("layers") || !j["layers"].IsArray() || j["layers"].empty())
    return err = "\"layers\" must be a list of at least one layer", nullptr;
  for (const Json& l : j["layers"]) {
    AnimatorLayer layer;
    if (!l.IsObject()) return err = "a layer must be an object", nullptr;
    // The number is the layer's place in the list, so an unnamed first layer becomes "Layer 0".
    layer.name = "Layer " + std::to_string(c->layers.size());
    if (!ReadText(l, "name", layer.name, err)) return err = "a layer's " + err, nullptr;
    const std::string where = "layer \"" + layer.name + "\": ";
    if (!ReadNumber(l, "weight", layer.defaultWeight, err)) return err = where + err, nullptr;
    layer.defaultWeight = std::clamp(layer.defaultWeight, 0.0f, 1.0f);
    if (!l.Contains("states") || !l["states"].IsArray() || l["states"].empty())
      return err = where + "\"states\" must be a list of at least one state", nullptr;
    for (const Json& s : l["states"]) {
      AnimatorState state;
      if (!s.IsObject() || !s.Contains("name") || !s["name"].IsString())
        return err = where + "a state needs a \"name\"", nullptr;
      state.name = s["name"].AsString();
      // Within one layer a name must be unique, but two layers may use the same one.
      if (layer.FindState(state.name) >= 0)
        return err = where + "state \"" + state.name + "\" is given twice", nullptr;
      if (!ReadNumber(s, "speed", state.speed, err)) return err = where + err, nullptr;
      // A state may go without a clip: it moves nothing, but its clock still runs for exit times.
      if (s.Contains("clip")) {
        if (!s["clip"].IsString()) return err = where + "a state's \"clip\" must be a name", nullptr;
        const std::string clipName = s["clip"].AsString();
        // A clip defined in this file wins over a resource of the same name.
        auto found = clips.find(clipName);
        if (found != clips.end()) {
          state.clip = found->second;
        } else {
          state.clip = ClipByPath(clipName, err);
          if (!state.clip) return err = where + err, nullptr;
          // Remembered under its path, so a second state using it doesn't read and parse the file
          // again.
          clips[clipName] = state.clip;
        }
      }
      std::string speedParam;
      if (!ReadText(s, "speedParameter", speedParam, err)) return err = where + err, nullptr;
      if (!speedParam.empty()) {
        // Stored as an index, which the animator uses on its float list without another check. The
        // type test here ensures that it points at a Float.
        state.speedParameter = c->FindParameter(speedParam);
        if (state.speedParameter < 0 ||
            c->parameters[size_t(state.speedParameter)].type != AnimatorParameterType::Float)
          return err = where + "speed parameter \"" + speedParam + "\" is not a Float parameter", nullptr;
      }
      layer.states.push_back(std::move(state));
    }
    std::string def;
    if (!ReadText(l, "defaultState", def, err)) return err = where + err, nullptr;
    // Without a name the layer keeps the default index it was made with.
    if (!def.empty()) {
      layer.defaultState = layer.FindState(def);
      if (layer.defaultState < 0) return err = where + "no default state \"" + def + "\"", nullptr;
    }
    if (l.Contains("transitions")) {
      if (!l["transitions"].IsArray()) return err = where + "\"transitions\" must be a list", nullptr;
      // Kept in file order, because the animator takes the first transition that fits.
      for (const Json& t : l["transitions"]) {
        AnimatorTransition tr;
        if (!t.IsObject()) return err = where + "a transition must be an object", nullptr;
        std::string from = "Any", to;
        if (!ReadText(t, "from", from, err) || !ReadText(t, "to", to, err)) return err = where + err, nullptr;
        // "Any" becomes -1, which the animator reads as every state but the target. It is also the
        // default, so a transition without "from" applies everywhere.
        tr.from = from == "Any" ? -1 : layer.FindState(from);
        tr.to = layer.FindState(to);
        // The target must always exist, while the source may be -1 only when it was given as
        // "Any".
        if ((from != "Any" && tr.from < 0) || tr.to < 0)
          return err = where + "a transition from \"" + from + "\" to \"" + to + "\" names a state it lacks", nullptr;
        if (!ReadNumber(t, "exitTime", tr.exitTime, err)) return err = where + err, nullptr;
        if (t.Contains("conditions")) {
          if (!t["conditions"].IsArray()) return err = where + "\"conditions\" must be a list", nullptr;
          for (const Json& cond : t["conditions"]) {
            AnimatorCondition ac;
            std::string pn;
            if (cond.IsObject() && !ReadText(cond, "parameter", pn, err)) return err = where + err, nullptr;
            // Conditions can test Bool parameters only. As with the speed parameter, the checked
            // index is used later without another test.
            ac.parameter = c->FindParameter(pn);
            if (ac.parameter < 0 ||
                c->parameters[size_t(ac.parameter)].type != AnimatorParameterType::Bool)
              return err = where + "condition parameter \"" + pn + "\" is not a Bool parameter", nullptr;
            // Without "is" the condition keeps the value it was made with.
            if (cond.Contains("is")) {
              if (!cond["is"].IsBool()) return err = where + "a condition's \"is\" must be true or false", nullptr;
              ac.value = cond["is"].AsBool();
            }
            tr.conditions.push_back(ac);
          }
        }
        layer.transitions.push_back(std::move(tr));
      }
    }
    c->layers.push_back(std::move(layer));
  }
  return c;
}

}  // namespace

// Parses without touching the cache, so each call builds a new controller and leaves reporting the
// error to the caller.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                   std::string& err) {
  return ParseController(text, err);
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
  return Load(Runtime::Current(), path);
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(Runtime& runtime, const std::string& path) {
  auto& cache = runtime.Get<ControllerCache>().byPath;
  // A cached null is returned as well, so a path that failed isn't tried again until the cache is
  // cleared.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::string text;
  std::shared_ptr<const AnimatorController> c;
  if (!ReadResourceText(path, text)) {
    Logf("Animator: no controller at \"%s\"", path.c_str());
  } else {
    std::string err;
    c = Parse(text, err);
    if (!c) Logf("Animator: controller \"%s\": %s", path.c_str(), err.c_str());
  }
  cache[path] = c;  // a bad file is reported once, not on every animator that uses it
  return c;
}

// Empties the cache of the current runtime only. Animators hold their own shared pointers and keep
// playing; the next Load of a path reads its file again, including paths that failed before.
void AnimatorController::ClearCache() { Runtime::Current().Get<ControllerCache>().byPath.clear(); }

}  // namespace eng
