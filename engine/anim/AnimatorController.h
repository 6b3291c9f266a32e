#pragma once
// An animator's state machines as data, read from a JSON resource such as
// content/Resources/Animations/Player.json:
// {
//   "parameters": [{"name": "isMoving", "type": "Bool", "default": false},
//                  {"name": "shootingSpeed", "type": "Float", "default": 1}],
//   "clips": {"Throw": {"length": 1.0, "loop": true,
//             "curves": [{"path": "Arm", "property": "rotation",
//                         "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.5, "value": [-90, 0, 0]}]}],
//             "events": [{"time": 0.4, "method": "OnSpellCasted"}]}},
//   "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",
//               "states": [{"name": "Idle", "clip": "Idle"},
//                          {"name": "Throw", "clip": "Throw", "speed": 1,
//                           "speedParameter": "shootingSpeed"}],
//               "transitions": [{"from": "Idle", "to": "Run",
//                                "conditions": [{"parameter": "isMoving", "is": true}]},
//                               {"from": "Any", "to": "Idle", "exitTime": 1}]}]
// }
// A state's "clip" names an entry of "clips", or else a clip resource by path (a file holding
// one clip object). "property" is "position", "rotation" (Euler degrees) or "scale".
// Transitions switch at once (no cross-fade) when all their bool conditions hold and, with
// "exitTime", once the state has played that fraction of its clip. "from": "Any" matches every
// state but the target itself. Float parameters only scale state speeds.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace eng {

class Runtime;

enum class AnimatorParameterType { Bool, Float };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultBool = false;
  float defaultFloat = 0;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // null: an empty state (holds the pose)
  float speed = 1;
  int speedParameter = -1;  // index of a float parameter multiplying the speed, or -1
};

struct AnimatorCondition {
  int parameter = -1;  // a bool parameter
  bool value = true;
};

struct AnimatorTransition {
  int from = -1;  // state index; -1 = any state
  int to = 0;
  float exitTime = -1;  // normalized; < 0: none
  std::vector<AnimatorCondition> conditions;
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int FindState(std::string_view name) const;
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  int FindParameter(std::string_view name) const;

  // Reads a controller from JSON text; on failure returns null and sets `error` to one line.
  static std::shared_ptr<const AnimatorController> Parse(std::string_view json, std::string& error);
  // Loads "Animations/Player" from the resources folder (cached per path in the runtime, the
  // current one unless given); null and one log line when missing or malformed.
  static std::shared_ptr<const AnimatorController> Load(const std::string& resourcesPath);
  static std::shared_ptr<const AnimatorController> Load(Runtime& runtime, const std::string& resourcesPath);
  static void ClearCache();
};

}  // namespace eng
