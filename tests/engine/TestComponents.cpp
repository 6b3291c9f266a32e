#include "TestComponents.h"

#include "engine/content/Reflect.h"

namespace enginetest {
ENG_REGISTER_COMPONENT(Recorder);
void Recorder::Reflect(eng::TypeBuilder<Recorder>& t) {
  t.Field("label", &Recorder::label).Field("peer", &Recorder::peer).Method("Ping", &Recorder::Ping);
}
}  // namespace enginetest
