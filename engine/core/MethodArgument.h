#pragma once
#include <cstdint>
#include <string>

namespace eng {

// What a method called by name from content may take: nothing, or one bool, integer, float or
// text ({"method": "SoundOnOff", "argument": false}).
enum class ArgumentKind : uint8_t { None, Bool, Int, Float, Text };

struct MethodArgument {
  ArgumentKind kind = ArgumentKind::None;
  bool boolValue = false;
  int intValue = 0;
  float floatValue = 0;
  std::string textValue;

  static MethodArgument Bool(bool v) { MethodArgument a; a.kind = ArgumentKind::Bool; a.boolValue = v; return a; }
  static MethodArgument Int(int v) { MethodArgument a; a.kind = ArgumentKind::Int; a.intValue = v; return a; }
  static MethodArgument Float(float v) { MethodArgument a; a.kind = ArgumentKind::Float; a.floatValue = v; return a; }
  static MethodArgument Text(std::string v) { MethodArgument a; a.kind = ArgumentKind::Text; a.textValue = std::move(v); return a; }

  // Whether a method taking `parameter` can be called with this: the same kind, or a whole
  // number for a float. Nothing else converts, so a typo in content is an error, not a guess.
  bool Fits(ArgumentKind parameter) const {
    return kind == parameter || (kind == ArgumentKind::Int && parameter == ArgumentKind::Float);
  }
  float AsFloat() const { return kind == ArgumentKind::Int ? float(intValue) : floatValue; }
};

// "a bool", "an integer", ... for error lines.
inline const char* ArgumentKindName(ArgumentKind k) {
  switch (k) {
    case ArgumentKind::None: return "no argument";
    case ArgumentKind::Bool: return "a bool";
    case ArgumentKind::Int: return "an integer";
    case ArgumentKind::Float: return "a float";
    case ArgumentKind::Text: return "a text";
  }
  return "?";
}

}  // namespace eng
