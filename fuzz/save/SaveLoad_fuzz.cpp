// Any bytes under a key: loading them as each stored type must not crash, must not change the
// file, and a value that does load must survive a save and a load unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "game/flow/SaveStore.h"
#include "game/flow/SaveSystem.h"

using game::SaveSystem;

namespace {

const std::string& KeyFile() {
  static const std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "save_fuzz_XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    eng::SetDataDirectory(dir);
    eng::SetLogEcho(false);
    game::SaveStore::SetBackgroundWriter(false);  // each input's saves done before the next
    return dir + "/fuzzed.vexil";
  }();
  return path;
}

std::vector<uint8_t> ReadBack() {
  std::ifstream in(KeyFile(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "save fuzz: %s\n", what);
  std::abort();
}

template <class T>
bool Same(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, float>) return std::memcmp(&a, &b, sizeof a) == 0;
  return a == b;
}

// Two different defaults: equal results mean a stored value was read.
template <class T>
void Check(const T& defaultA, const T& defaultB) {
  const T a = SaveSystem<T>::Load("fuzzed", defaultA);
  const T b = SaveSystem<T>::Load("fuzzed", defaultB);
  if (!Same(a, b)) {
    if (!Same(a, defaultA) || !Same(b, defaultB)) Fail("a rejected file gave something but the default");
    return;
  }
  SaveSystem<T>::Save("roundtrip", a);
  if (!Same(SaveSystem<T>::Load("roundtrip", defaultA), a)) Fail("a loaded value did not round-trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(KeyFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Check<int32_t>(-1, -2);
  Check<float>(-1.0f, -2.0f);
  Check<bool>(false, true);
  Check<std::string>("a", "b");
  const std::vector<uint8_t> after = ReadBack();
  if (after.size() != size || (size != 0 && std::memcmp(after.data(), data, size) != 0)) {
    Fail("Load changed the file");
  }
  eng::ClearLog();
  return 0;
}
