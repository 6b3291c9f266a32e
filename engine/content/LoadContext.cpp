/*
 * Turns a content problem into one log line of file, object path, optional field and reason, and
 * counts it.
 */
#include "engine/content/LoadContext.h"

#include "engine/core/Log.h"

namespace eng {

void LoadContext::Error(const std::string& objectPath, const std::string& field, const std::string& what) {
  ++errors;
  std::string line = "content error: " + file + ": " + (objectPath.empty() ? "(root)" : objectPath);
  if (!field.empty()) line += ": " + field;
  line += ": " + what;
  Log(LogLevel::Error, line);
}

}  // namespace eng
