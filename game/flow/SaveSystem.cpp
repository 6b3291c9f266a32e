#include "game/flow/SaveSystem.h"

#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "game/flow/SaveStore.h"
#include "game/flow/SaveStream.h"

namespace game {
namespace {

template <class T>
constexpr const char* StoredTypeName() {
  if constexpr (std::is_same_v<T, int32_t>) return "integer";
  if constexpr (std::is_same_v<T, float>) return "float";
  if constexpr (std::is_same_v<T, bool>) return "boolean";
  return "text";
}

// One encoding buffer per type, kept between saves (main thread only), so a save of a number
// allocates nothing.
template <class T>
std::vector<uint8_t>& EncodeBuffer() {
  static std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b;
    b.reserve(64);
    return b;
  }();
  return bytes;
}

}  // namespace

template <class T>
void SaveSystem<T>::Save(std::string_view name, const T& value) {
  if (!isSaveSystenOn) return;
  if constexpr (std::is_same_v<T, std::string>) {
    // A stream text is UTF-8; bytes that are not would be written but never read back.
    if (!IsValidUtf8(value)) {
      eng::Logf("SaveSystem: not saving \"%.*s\": the text is not valid UTF-8", int(name.size()), name.data());
      return;
    }
  }
  std::vector<uint8_t>& bytes = EncodeBuffer<T>();
  EncodeSaveStream(value, bytes);
  if (bytes.size() > kMaxSaveFileBytes) {
    eng::Logf("SaveSystem: not saving \"%.*s\": %zu bytes is more than a save may hold", int(name.size()),
              name.data(), bytes.size());
    return;
  }
  SaveStore::Put(name, extensionName, bytes.data(), bytes.size());
}

template <class T>
T SaveSystem<T>::Load(std::string_view name, const T& nullVal) {
  if (!isSaveSystenOn) return nullVal;
  std::vector<uint8_t> bytes;
  // A first run has no file (not an error); an unreadable one is logged by the store.
  if (SaveStore::Get(name, extensionName, bytes) != SaveFileRead::Read) return nullVal;
  T value{};
  if (!DecodeSaveStream(bytes.data(), bytes.size(), value)) {
    eng::Logf("SaveSystem: %s/%.*s.%s does not hold a saved %s; using the default (kept as .bad when next saved)",
              eng::DataDirectory().c_str(), int(name.size()), name.data(), extensionName.c_str(), StoredTypeName<T>());
    SaveStore::MarkMalformed(name, extensionName);
    return nullVal;
  }
  return value;
}

template class SaveSystem<int32_t>;
template class SaveSystem<float>;
template class SaveSystem<bool>;
template class SaveSystem<std::string>;

}  // namespace game
