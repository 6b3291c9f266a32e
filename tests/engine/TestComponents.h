#pragma once
// Small components that record what the engine calls, shared by the engine tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace enginetest {

inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Recorder : public eng::Component {
  ENG_REFLECT(Recorder);

 public:
  std::string label = "r";
  int fixedSteps = 0, frames = 0, lateFrames = 0, pings = 0, pongs = 0;
  std::vector<std::string> triggers;
  // Filled at first run: how many objects existed then.
  int objectsSeenAtFirstRun = -1;
  eng::GameObject* peer = nullptr;
  std::function<void()> onFrame;  // run from OnFrame, for tests that switch others mid-frame

  void Note(const std::string& what) { Calls().push_back(gameObject().name() + ":" + what); }
  void OnCreated() override { Note("created"); }
  void OnEnabled() override { Note("enabled"); }
  void OnDisabled() override { Note("disabled"); }
  void OnFirstRun() override {
    Note("first");
    objectsSeenAtFirstRun = peer ? 1 : 0;
  }
  void OnFixedStep() override { ++fixedSteps; }
  void OnFrame() override {
    ++frames;
    if (onFrame) onFrame();
  }
  void OnLateFrame() override { ++lateFrames; }
  void OnTriggerEnter(eng::Collider& other) override { triggers.push_back(other.gameObject().name()); }
  void OnDestroyed() override { Note("destroyed"); }
  void Ping() { ++pings; Note("ping"); }
  void Pong() { ++pongs; Note("pong"); }
  // Methods that take one argument from content (button bindings).
  void SetBool(bool v) { Note(std::string("bool ") + (v ? "true" : "false")); }
  void SetInt(int v) { Note("int " + std::to_string(v)); }
  void SetFloat(float v) { Note("float " + std::to_string(v)); }
  void SetText(const std::string& v) { Note("text " + v); }
};

}  // namespace enginetest
