// Any text as content: loaded as a scene file, then copied as a template into the same world,
// then one frame is run and the world is torn down. The loader must turn every fault into
// error lines: no crash, no sanitizer report, no leak. Text that reads as JSON must also read
// back the same from what the writer makes of it, compact and indented.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/content/Resources.h"
#include "engine/core/JsonRead.h"
#include "engine/core/JsonWrite.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"

namespace fs = std::filesystem;

namespace {

std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

void RemoveScratchDir() {
  std::error_code ec;
  fs::remove_all(ScratchDir(), ec);  // the symlinks go, not what they point to
}

// A private resources folder: the real templates (so "template" and prefab fields find
// something to copy) plus the fuzzed file as "Fuzz/Input".
const std::string& InputFile() {
  static const std::string path = [] {
    std::string dir = (fs::temp_directory_path() / "content_fuzz_XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    ScratchDir() = dir;
    std::atexit(RemoveScratchDir);
    const fs::path real = fs::path(GAME_CONTENT_DIR) / "Resources";
    const fs::path mine = fs::path(dir) / "content" / "Resources";
    fs::create_directories(mine / "Fuzz");
    for (const char* shared : {"Templates", "Animations", "Levels"})
      if (fs::exists(real / shared)) fs::create_directory_symlink(real / shared, mine / shared);
    fs::create_directories(fs::path(dir) / "data");
    eng::SetDataDirectory((fs::path(dir) / "data").string());
    eng::SetContentRoot((fs::path(dir) / "content").string());
    eng::SetLogEcho(false);
    return (mine / "Fuzz" / "Input.json").string();
  }();
  return path;
}

void CheckWrittenReadsBack(const std::string& text) {
  eng::Json value;
  if (!eng::ReadJson(text, value)) return;
  for (int indent : {-1, 2}) {
    eng::Json back;
    if (!eng::ReadJson(eng::WriteJson(value, indent), back) || !(back == value)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckWrittenReadsBack(text);
  {
    std::ofstream out(InputFile(), std::ios::binary | std::ios::trunc);
    out << text;
  }
  eng::ClearPrefabCache();  // the file under "Fuzz/Input" changed
  {
    eng::World world;
    world.MakeCurrent();
    eng::LoadSceneText(world, text, "fuzz.json");
    eng::Instantiate(eng::LoadPrefab("Fuzz/Input"), nullptr);
    world.Step(0.02f);
  }
  eng::ClearLog();
  return 0;
}
