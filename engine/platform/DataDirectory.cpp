/*
 * Picks the data folder on first request, creates it, and keeps the answer in the current runtime
 * until another folder is set.
 */
#include "engine/platform/DataDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Runtime.h"

namespace eng {
namespace {

// The folder asked for (empty: the default) and the one in use once found, kept by the runtime.
struct DataFolder : RuntimePart {
  std::string asked, inUse;
};

DataFolder& Folder() { return Runtime::Current().Get<DataFolder>(); }
std::string& Override() { return Folder().asked; }

std::string Resolve() {
  if (!Override().empty()) return Override();
  if (const char* env = std::getenv("GAME_DATA_DIR"); env && *env) return env;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A variable that is set but empty counts as unset; with neither usable, the folder lands under
  // the working directory.
  const std::string base = (xdg && *xdg) ? std::string(xdg)
                           : (home && *home) ? std::string(home) + "/.local/share"
                                             : std::string(".");
  return base + "/" + CompanyName() + "/" + ProductName();
}

std::string& Cached() { return Folder().inUse; }

}  // namespace

const std::string& DataDirectory() {
  if (Cached().empty()) {
    Cached() = Resolve();
    std::error_code ec;
    // With an error code passed, a failure to create does not throw; the path is kept either way.
    std::filesystem::create_directories(Cached(), ec);
  }
  return Cached();
}

void SetDataDirectory(const std::string& path) {
  Override() = path;
  // Empty means not resolved yet, so the next DataDirectory() resolves again; references handed
  // out earlier see the change.
  Cached().clear();
}

const char* ProductName() { return GAME_PRODUCT_NAME; }
const char* CompanyName() { return GAME_COMPANY_NAME; }

}  // namespace eng
