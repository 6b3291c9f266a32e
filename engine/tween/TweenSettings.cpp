#include "engine/tween/TweenSettings.h"

#include "engine/content/Reflect.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(TweenSettings);

void TweenSettings::Reflect(TypeBuilder<TweenSettings>& t) { t.Field("capacity", &TweenSettings::capacity); }

namespace {
// Far above any real peak; a typo of a few digits more must not take the memory of the device.
constexpr int32_t kMostRecords = 100000;
}  // namespace

void TweenSettings::OnCreated() {
  if (capacity < 0 || capacity > kMostRecords) {
    Logf(LogLevel::Error, "error: %s: TweenSettings capacity %d is outside 0..%d; the records are made as needed",
         gameObject().path().c_str(), capacity, kMostRecords);
    return;
  }
  world().Get<TweenSystem>().Reserve(size_t(capacity));
}

}  // namespace eng
