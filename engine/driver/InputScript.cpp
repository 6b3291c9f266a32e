#include "engine/driver/InputScript.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng {
namespace {

bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

}  // namespace

bool ParseInputScript(const std::string& text, InputScript& out, std::string& error) {
  out.events.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  double last = 0;
  auto fail = [&](const std::string& what) {
    error = "script line " + std::to_string(lineNo) + ": " + what + " (got \"" + raw + "\")";
    out.events.clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    ScriptEvent e;
    e.line = lineNo;
    if (!ParseNumber(w[0], e.time) || e.time < 0)
      return fail("expected a time in seconds (a number >= 0) first");
    if (e.time < last) return fail("times must not go back");
    if (w.size() < 2) return fail("expected down, move, up, key or click after the time");
    const std::string& verb = w[1];
    if (verb == "down" || verb == "move" || verb == "up") {
      double x, y;
      if (w.size() != 4 || !ParseNumber(w[2], x) || !ParseNumber(w[3], y))
        return fail("expected \"<t> " + verb + " <x> <y>\" with x and y in pixels");
      e.kind = ScriptEvent::Kind::Pointer;
      e.pointer.type = verb == "down" ? PointerEventType::Down
                       : verb == "move" ? PointerEventType::Move : PointerEventType::Up;
      e.pointer.position = {float(x), float(y)};
    } else if (verb == "key") {
      if (w.size() != 3 || (w[2] != "S" && w[2] != "Space"))
        return fail("expected \"<t> key S\" or \"<t> key Space\"");
      e.kind = ScriptEvent::Kind::Key;
      e.key = w[2] == "S" ? Key::S : Key::Space;
    } else if (verb == "click") {
      if (w.size() != 3) return fail("expected \"<t> click <path of a UI button>\"");
      e.kind = ScriptEvent::Kind::Click;
      e.path = w[2];
    } else {
      return fail("expected down, move, up, key or click after the time");
    }
    last = e.time;
    out.events.push_back(std::move(e));
  }
  return true;
}

bool LoadInputScript(const std::string& file, InputScript& out, std::string& error) {
  std::ifstream f(file);
  if (!f) {
    error = "cannot read script \"" + file + "\"";
    return false;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  return ParseInputScript(ss.str(), out, error);
}

}  // namespace eng
