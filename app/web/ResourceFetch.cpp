#include "app/web/ResourceFetch.h"

#include <sys/stat.h>

#include <set>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "app/web/WebPlatform.h"

namespace web {
namespace {

struct Fetch {
  std::string path;
  void (*onDone)() = nullptr;  // the batch's, called by its last fetch
};

std::set<std::string>& InFlight() {
  static std::set<std::string> paths;
  return paths;
}
int g_batchLeft = 0;
void (*g_batchDone)() = nullptr;

std::string FileOf(const std::string& path) { return eng::ResourcesRoot() + "/" + path + ".json"; }

bool OnHand(const std::string& path) {
  struct stat st {};
  return stat(FileOf(path).c_str(), &st) == 0;
}

void BatchPartDone() {
  if (--g_batchLeft == 0 && g_batchDone) {
    auto done = g_batchDone;
    g_batchDone = nullptr;
    done();
  }
}

void Finished(Fetch* fetch) {
  InFlight().erase(fetch->path);
  const bool inBatch = fetch->onDone != nullptr;
  delete fetch;
  if (inBatch) BatchPartDone();
}

void OnFetched(void* arg, int ok, int status) {
  auto* fetch = static_cast<Fetch*>(arg);
  if (ok) {
    Finished(fetch);
    return;
  }
  // No answer (offline, timed out), not on the site or not a whole file: the level manager
  // plays another in its place.
  eng::Logf("resources: %s could not be fetched (%s); it is asked for again when it is wanted", fetch->path.c_str(),
            status == 0 ? "no answer: offline or timed out"
            : status / 100 == 2 ? "not a whole file"
                                : ("HTTP " + std::to_string(status)).c_str());
  Finished(fetch);
}

// False when there is nothing to fetch (on hand, or on its way already).
bool Start(const std::string& path, void (*onDone)()) {
  if (OnHand(path) || !InFlight().insert(path).second) return false;
  auto* fetch = new Fetch{path, onDone};
  const std::string url = "Resources/" + path + ".json";
  FetchFile(url.c_str(), FileOf(path).c_str(), fetch, OnFetched);
  return true;
}

void FetchSoon(const std::string& path) { Start(path, nullptr); }

void CallLater(void* done) { reinterpret_cast<void (*)()>(done)(); }

}  // namespace

void InstallResourceFetcher() { eng::SetResourceFetcher(FetchSoon); }

void FetchResourcesThen(const std::vector<std::string>& paths, void (*onDone)()) {
  g_batchDone = onDone;
  g_batchLeft = 2;  // held until every fetch has started, so none finishes the batch early
  RestoreCachedFiles("Resources/", eng::ResourcesRoot().c_str(), BatchPartDone);
  for (const std::string& path : paths)
    if (Start(path, onDone)) ++g_batchLeft;
  if (--g_batchLeft == 0) {
    g_batchDone = nullptr;
    CallSoon(CallLater, reinterpret_cast<void*>(onDone));
  }
}

}  // namespace web
