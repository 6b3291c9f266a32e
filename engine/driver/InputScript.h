#pragma once
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace eng {

// One line of an input script: "<t> down|move|up <x> <y>", "<t> key <key>" (a press),
// "<t> keydown <key>" and "<t> keyup <key>" (held between the two), "<t> click <path of a UI
// button>". Keys: S, Space, Left, Right (Left and Right are the arrows and A and D). t in
// seconds from the start; x, y in screen pixels with the origin at the bottom-left; '#'
// starts a comment.
struct ScriptEvent {
  enum class Kind { Pointer, Key, KeyState, Click } kind;
  double time = 0;
  int line = 0;
  PointerEvent pointer{};
  Key key = Key::S;
  bool held = false;  // KeyState: down (true) or up
  std::string path;
};

struct InputScript {
  std::vector<ScriptEvent> events;  // in time order
};

// Parses a whole script. On the first bad line returns false with one clear message naming
// the line number and what was expected; nothing of the script is then used.
bool ParseInputScript(const std::string& text, InputScript& out, std::string& error);
bool LoadInputScript(const std::string& file, InputScript& out, std::string& error);

}  // namespace eng
