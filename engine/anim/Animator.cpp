/*
 * Runs a controller's layers and writes their clips onto child transforms. Each step first lets a
 * layer change state, then moves its clock and fires the events passed on the way, and only when
 * every layer has advanced writes the poses from the lowest layer up. The controller is shared and
 * read-only; what belongs to one animator lives in lists indexed like the controller's own, so
 * they are rebuilt whenever the controller changes. Loading happens on first need, which is why
 * the accessors go through EnsureController before they touch those lists.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(Animator);

namespace {
// More passes than this in one frame are skipped without their events (a tiny clip and a
// huge frame would otherwise stall the game).
constexpr int kMaxPassesPerFrame = 1000;
}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}

// Marking the load as tried keeps EnsureController from loading the named controller over this
// one. A null controller leaves the animator without parameters or layers.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  data_ = std::move(c);
  loadTried_ = true;
  Reset();
}

const AnimatorController* Animator::controllerData() const {
  return EnsureController() ? data_.get() : nullptr;
}

// Tries the load once and remembers a failure too, so a bad controller isn't loaded and reported
// again every frame. It is const because the getters call it, hence the mutable fields and the
// cast.
bool Animator::EnsureController() const {
  if (!loadTried_) {
    loadTried_ = true;
    if (controller.empty()) {
      Logf("Animator on \"%s\": no controller given", gameObject().path().c_str());
    } else {
      data_ = AnimatorController::Load(world().runtime(), controller);
    }
    const_cast<Animator*>(this)->Reset();
  }
  return data_ != nullptr;
}

// Both value lists get an entry for every parameter, whatever its type, so the index from
// FindParameter fits either one. With a Bool, a Float and a Bool, the float sits at floats_[1] and
// floats_[0] goes unused.
void Animator::Reset() {
  bools_.clear();
  floats_.clear();
  layers_.clear();
  if (!data_) return;
  for (const AnimatorParameter& p : data_->parameters) {
    bools_.push_back(p.defaultBool);
    floats_.push_back(p.defaultFloat);
  }
  for (const AnimatorLayer& l : data_->layers) {
    LayerState s;
    // -1 marks a layer without states; the other methods test for it before they index the state
    // list.
    s.state = l.states.empty() ? -1 : l.defaultState;
    s.weight = l.defaultWeight;
    layers_.push_back(s);
  }
}

// Gives -1 for an unknown name or a wrong type, with a log line, and also when there is no
// controller, which EnsureController has already reported.
int Animator::ParameterIndex(std::string_view name, int type) const {
  if (!EnsureController()) return -1;
  const int i = data_->FindParameter(name);
  if (i < 0 || int(data_->parameters[size_t(i)].type) != type) {
    Logf("Animator on \"%s\": no %s parameter \"%.*s\"", gameObject().path().c_str(),
         type == int(AnimatorParameterType::Bool) ? "bool" : "float", int(name.size()),
         name.data());
    return -1;
  }
  return i;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = ParameterIndex(name, int(AnimatorParameterType::Bool));
  if (i >= 0) bools_[size_t(i)] = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = ParameterIndex(name, int(AnimatorParameterType::Bool));
  return i >= 0 && bools_[size_t(i)];
}

void Animator::SetFloat(std::string_view name, float value) {
  const int i = ParameterIndex(name, int(AnimatorParameterType::Float));
  if (i >= 0) floats_[size_t(i)] = value;
}

float Animator::GetFloat(std::string_view name) const {
  const int i = ParameterIndex(name, int(AnimatorParameterType::Float));
  return i >= 0 ? floats_[size_t(i)] : 0.0f;
}

int Animator::layerCount() const { return EnsureController() ? int(layers_.size()) : 0; }

void Animator::SetLayerWeight(int layer, float weight) {
  // layerCount also triggers the load, so the list is filled before it is indexed.
  if (layer < 0 || layer >= layerCount()) {
    Logf("Animator on \"%s\": no layer %d", gameObject().path().c_str(), layer);
    return;
  }
  // std::clamp would let NaN through, since every comparison with it is false, so NaN is turned
  // into 0 first.
  layers_[size_t(layer)].weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return layers_[size_t(layer)].weight;
}

// Layers that lack the state are passed over. A layer number out of range matches nothing and ends
// at the log line below.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!EnsureController()) return;
  for (int i = 0; i < int(layers_.size()); ++i) {
    if (layer >= 0 && i != layer) continue;
    const int s = data_->layers[size_t(i)].FindState(state);
    if (s < 0) continue;
    const AnimatorState& st = data_->layers[size_t(i)].states[size_t(s)];
    const float len = st.clip ? st.clip->length : 1.0f;
    // A normalized time of 0.5 in a 2 s clip enters at 1 s. A state without a clip counts as 1 s
    // long.
    Enter(i, s, Clamp01(normalizedTime) * len);
    return;
  }
  Logf("Animator on \"%s\": no state \"%.*s\"", gameObject().path().c_str(), int(state.size()),
       state.data());
}

// The view points into the controller's own text, so it must not be kept beyond the life of that
// controller.
std::string_view Animator::currentState(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  const LayerState& l = layers_[size_t(layer)];
  if (l.state < 0) return {};
  return data_->layers[size_t(layer)].states[size_t(l.state)].name;
}

float Animator::stateTime(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return layers_[size_t(layer)].time;
}

// Every state change after Reset goes through here. The clip's length must be above zero because
// it divides the time.
void Animator::Enter(int layer, int state, float time) {
  LayerState& l = layers_[size_t(layer)];
  const AnimatorState& st = data_->layers[size_t(layer)].states[size_t(state)];
  const float len = st.clip ? st.clip->length : 1.0f;
  l.state = state;
  l.time = std::clamp(time, 0.0f, len);
  // Starting part-way counts as played: entering a 2 s clip at 0.5 s gives 0.25, so an exit time
  // of 0.75 is reached after 1 s more.
  l.played = l.time / len;
  l.finished = false;
  // Entering the same state again counts as well, so AdvanceLayer notices an event handler that
  // restarts the current state.
  l.entries++;
}

void Animator::Transitions(int layer) {
  LayerState& l = layers_[size_t(layer)];
  const AnimatorLayer& data = data_->layers[size_t(layer)];
  // Transitions are tried in list order and the first that fits wins, so their order is their
  // priority.
  for (const AnimatorTransition& t : data.transitions) {
    if (t.from >= 0 && t.from != l.state) continue;
    // A transition from any state skips the state it leads to; otherwise it would restart that
    // state every frame while its conditions hold.
    if (t.from < 0 && t.to == l.state) continue;
    // The exit time is measured in passes, so 1.5 on a looping clip waits for one and a half
    // rounds. A negative one sets no wait.
    if (t.exitTime >= 0 && l.played < double(t.exitTime)) continue;
    // All conditions must hold, and a transition without conditions passes at once.
    bool ok = true;
    for (const AnimatorCondition& c : t.conditions)
      if (bools_[size_t(c.parameter)] != c.value) ok = false;
    if (!ok) continue;
    Enter(layer, t.to, 0);
    return;  // one transition per layer per frame
  }
}

void Animator::AdvanceLayer(int layer, float dt) {
  LayerState& l = layers_[size_t(layer)];
  if (l.state < 0) return;
  const AnimatorState& st = data_->layers[size_t(layer)].states[size_t(l.state)];
  float rate = st.speed;
  if (st.speedParameter >= 0) rate *= floats_[size_t(st.speedParameter)];
  // A dt of 0.1 with state speed 2 and a speed parameter of 0.5 gives a step of 0.1 s.
  const float step = dt * rate;
  if (!(step > 0) || !std::isfinite(step)) return;  // negative or NaN: hold still
  // Without a clip there is no length to wrap at: the time keeps growing and each second counts as
  // one pass, so an exit time of 2 waits 2 s of scaled time.
  if (!st.clip) {
    l.time += step;
    l.played += step;
    return;
  }
  // An event handler may swap the controller: then the clip and the controller are kept
  // alive for the rest of this step. A clip without events runs no handler and needs neither
  // copy (two atomic counts per animator per frame saved).
  std::shared_ptr<const AnimationClip> keptClip;
  // Stays null for a clip without events. That does no harm, as it is compared with data_ only
  // inside the event loop, which such a clip never enters.
  std::shared_ptr<const AnimatorController> controllerNow;
  if (!st.clip->events.empty()) {
    keptClip = st.clip;
    controllerNow = data_;
  }
  const AnimationClip* clip = st.clip.get();
  const float len = clip->length;
  const uint32_t entries = l.entries;
  float pos = l.time;
  float remaining = step;
  int passes = 0;
  // Walks the step in pieces that end at the clip's end. With length 1, position 0.8 and a step of
  // 0.5, the pieces are 0.8 to 1 and 0 to 0.3, and played grows by 0.5.
  while (remaining > 0) {
    if (l.finished) break;
    // Only looping clips get here, since others finish on their first pass. The rest of the step
    // is folded into one pass, so the clock stays right although the events are dropped.
    if (passes >= kMaxPassesPerFrame) {
      pos = std::fmod(pos + remaining, len);
      l.played += double(remaining / len);
      break;
    }
    const float segEnd = std::min(pos + remaining, len);
    // A remainder below the float resolution at `pos` cannot advance: stop instead of
    // looping on it forever.
    if (!(segEnd > pos)) break;
    for (const AnimationEvent& e : clip->events) {
      // Each event fires once per pass: [pos, segEnd), plus the clip's very end.
      const bool inside = (e.time >= pos && e.time < segEnd) || (segEnd >= len && e.time >= len);
      // The start counts and the end doesn't, so an event at 0.5 waits for the piece that starts
      // at 0.5 and isn't fired twice when a frame stops exactly there.
      if (!inside) continue;
      // Read again for each event, because the handler of an earlier one may have changed the
      // weight.
      if (layers_[size_t(layer)].weight <= 0) continue;
      // This runs game code, which may call Play or SetController. A new controller rebuilds
      // layers_ and leaves l dangling, so the check below goes through data_ and layers_ instead.
      // It returns without storing pos, so a newly entered state keeps its own time.
      if (!gameObject().SendMessage(e.method) && !warnedReceiver_) {
        warnedReceiver_ = true;
        Logf("Animator on \"%s\": no component has \"%s\" for an animation event",
             gameObject().path().c_str(), e.method.c_str());
      }
      // The handler may have changed this layer's state or the controller: stop this pass.
      if (data_ != controllerNow || size_t(layer) >= layers_.size() ||
          layers_[size_t(layer)].entries != entries)
        return;
    }
    l.played += double((segEnd - pos) / len);
    remaining -= segEnd - pos;
    pos = segEnd;
    if (pos >= len) {
      if (clip->loop) {
        pos = 0;
        ++passes;
      } else {
        // The clock rests at the end and finished stops later steps, so the last pose is held and
        // the end events don't fire again.
        pos = len;
        l.finished = true;
      }
    }
  }
  l.time = pos;
}

// Finds the transform a curve moves, or null when there is no such child. An empty path means the
// animator's own object.
Transform* Animator::CurveTarget(LayerState& l, size_t curve, const AnimationCurve& c) {
  if (c.path.empty()) return &transform();
  if (curve >= kMaxCachedTargets_) return transform().Find(c.path);
  GameObject*& cached = l.targets[curve];
  // Nothing destroyed since the targets were found: they are all still there.
  if (cached && l.targetsEpoch == gameObject().world().destroyEpoch()) return &cached->transform();
  // The stored id is resolved and only the pointers are compared, so a destroyed object is never
  // read through its old pointer.
  if (cached && gameObject().world().Resolve(l.targetIds[curve]) == cached) return &cached->transform();
  Transform* t = transform().Find(c.path);
  // A child that wasn't found is stored as null and looked for again each frame, so one added
  // later is picked up.
  cached = t ? &t->gameObject() : nullptr;
  l.targetIds[curve] = t ? t->gameObject().id() : ObjectId{};
  return t;
}

// Each layer blends from what the layers below have just written: with 2 from layer 0 at weight 1
// and 4 from layer 1 at weight 0.25, the result is 2.5.
void Animator::ApplyPose() {
  for (size_t i = 0; i < layers_.size(); ++i) {
    LayerState& l = layers_[i];
    if (l.state < 0 || l.weight <= 0) continue;
    const AnimatorState& st = data_->layers[i].states[size_t(l.state)];
    if (!st.clip) continue;
    const AnimationClip& clip = *st.clip;
    // The cached targets are indexed by curve, so another clip makes them meaningless and they are
    // dropped.
    if (l.targetsOf != &clip) {
      l.targetsOf = &clip;
      std::fill(std::begin(l.targets), std::end(l.targets), nullptr);
    }
    // The pose points into slots shared by all users of the clip and lasts until the next PoseAt,
    // so it must be used up within this turn of the loop.
    const ClipPose pose = clip.PoseAt(l.time);
    const float w = l.weight;
    // Nothing destroyed since the targets were found: every cached one is still there.
    const bool targetsFresh = l.targetsEpoch == world().destroyEpoch();
    for (size_t k = 0; k < clip.curves.size(); ++k) {
      const AnimationCurve& c = clip.curves[k];
      GameObject* cached = k < kMaxCachedTargets_ && !c.path.empty() ? l.targets[k] : nullptr;
      Transform* t = cached && targetsFresh ? &cached->transform() : CurveTarget(l, k, c);
      if (!t) {
        if (!warnedPath_) {
          warnedPath_ = true;
          Logf("Animator on \"%s\": no child \"%s\" for clip \"%s\"", gameObject().path().c_str(),
               c.path.c_str(), clip.name.c_str());
        }
        continue;
      }
      const Vec3 v = pose.values[k];
      switch (c.property) {
        case AnimatedProperty::LocalPosition:
          t->SetLocalPosition(w >= 1 ? v : Lerp(t->localPosition(), v, w));
          break;
        case AnimatedProperty::LocalRotation:
          t->SetLocalRotation(w >= 1 ? pose.rotations[k] : Slerp(t->localRotation(), pose.rotations[k], w));
          break;
        case AnimatedProperty::LocalScale:
          t->SetLocalScale(w >= 1 ? v : Lerp(t->localScale(), v, w));
          break;
      }
    }
    l.targetsEpoch = world().destroyEpoch();  // every cached target was checked or found now
  }
}

void Animator::Advance(float dt) {
  if (!EnsureController()) return;
  const float d = dt * speed;
  // The size is read on every turn because an event handler may swap the controller and change the
  // number of layers.
  for (int i = 0; i < int(layers_.size()); ++i) {
    Transitions(i);
    AdvanceLayer(i, d);
  }
  ApplyPose();
}

// Content-made animators load at once so a bad file is reported with the load; code-made ones
// get their controller from SetController right after.
void Animator::OnCreated() {
  if (!controller.empty()) EnsureController();
}

void Animator::OnAttached() { world().Get<AnimatorSystem>().MakeRoomForAnimator(); }
void Animator::OnDetached() { world().Get<AnimatorSystem>().AnimatorGone(); }

// The flag keeps Add and Remove paired, so repeated calls register the animator only once.
void Animator::OnEnabled() {
  if (registered_) return;
  world().Get<AnimatorSystem>().Add(this);
  registered_ = true;
}

void Animator::OnDisabled() {
  if (!registered_) return;
  world().Get<AnimatorSystem>().Remove(this);
  registered_ = false;
}

// Reuses the disable path; the flag makes this do nothing when the animator was already disabled.
void Animator::OnDestroyed() { OnDisabled(); }

}  // namespace eng
