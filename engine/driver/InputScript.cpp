/*
 * Turns script text into a list of events in time order. Each line is cut at '#' and split into
 * words, and the verb in the second word decides how many words must follow and how they are read.
 * A bad line empties the list and ends the parse, so a caller never gets half a script. Loading
 * from a file only reads the text and hands it to the same parser.
 */
#include "engine/driver/InputScript.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/DecimalRead.h"
#include "engine/core/FileText.h"

namespace eng {
namespace {

// Splits at blanks (space, tab, carriage return, vertical tab, form feed), as >> on a stream
// would, without the stream.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    // Trailing blanks leave start equal to i, so no empty word is added.
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

bool ParseKey(const std::string& s, Key& out) {
  static const struct {
    const char* name;
    Key key;
  } kKeys[] = {{"S", Key::S}, {"Space", Key::Space}, {"Left", Key::Left}, {"Right", Key::Right}};
  for (const auto& k : kKeys)
    if (s == k.name) {
      out = k.key;
      return true;
    }
  return false;
}

bool ParseNumber(const std::string& s, double& out) {
  // Infinity and NaN are refused here, so the time comparisons in the parser can rely on ordered
  // values.
  return ReadDecimal(s, out) && std::isfinite(out);
}

}  // namespace

bool ParseInputScript(const std::string& text, InputScript& out, std::string& error) {
  out.events.clear();
  std::string raw;
  int lineNo = 0;
  double last = 0;
  // Reads lineNo and raw by reference, so both must describe the current line before it is called.
  auto fail = [&](const std::string& what) {
    error = "script line " + std::to_string(lineNo) + ": " + what + " (got \"" + raw + "\")";
    out.events.clear();
    return false;
  };
  for (size_t start = 0; start < text.size();) {
    const size_t newline = text.find('\n', start);
    const size_t end = newline == std::string::npos ? text.size() : newline;
    raw.assign(text, start, end - start);
    // After a last line without a newline this passes text.size() and ends the loop; a final
    // newline adds no extra empty line.
    start = end + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::vector<std::string> w = Words(std::string_view(raw).substr(0, raw.find('#')));
    // The line is already counted, so blank and comment lines keep error numbers in step with the
    // text.
    if (w.empty()) continue;
    ScriptEvent e;
    e.line = lineNo;
    if (!ParseNumber(w[0], e.time) || e.time < 0)
      return fail("expected a time in seconds (a number >= 0) first");
    // Equal times are allowed and keep their script order. The driver stops at the first event not
    // yet due, so an earlier time further down would be delivered late.
    if (e.time < last) return fail("times must not go back");
    if (w.size() < 2) return fail("expected down, move, up, key, keydown, keyup or click after the time");
    const std::string& verb = w[1];
    if (verb == "down" || verb == "move" || verb == "up") {
      double x, y;
      if (w.size() != 4 || !ParseNumber(w[2], x) || !ParseNumber(w[3], y))
        return fail("expected \"<t> " + verb + " <x> <y>\" with x and y in pixels");
      e.kind = ScriptEvent::Kind::Pointer;
      e.pointer.type = verb == "down" ? PointerEventType::Down
                       : verb == "move" ? PointerEventType::Move : PointerEventType::Up;
      e.pointer.position = {float(x), float(y)};
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
      if (w.size() != 3 || !ParseKey(w[2], e.key))
        return fail("expected \"<t> " + verb + " <key>\" with a key of S, Space, Left or Right");
      e.kind = verb == "key" ? ScriptEvent::Kind::Key : ScriptEvent::Kind::KeyState;
      e.held = verb == "keydown";
    } else if (verb == "click") {
      // The path is a single word: one containing a blank splits into more words and is refused.
      if (w.size() != 3) return fail("expected \"<t> click <path of a UI button>\"");
      e.kind = ScriptEvent::Kind::Click;
      e.path = w[2];
    } else {
      return fail("expected down, move, up, key, keydown, keyup or click after the time");
    }
    last = e.time;
    out.events.push_back(std::move(e));
  }
  return true;
}

bool LoadInputScript(const std::string& file, InputScript& out, std::string& error) {
  std::string text;
  if (!ReadFileText(file, text)) {
    error = "cannot read script \"" + file + "\"";
    return false;
  }
  return ParseInputScript(text, out, error);
}

}  // namespace eng
