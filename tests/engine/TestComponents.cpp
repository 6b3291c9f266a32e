#include "TestComponents.h"

#include "engine/content/Reflect.h"

namespace enginetest {
ENG_REGISTER_COMPONENT(Recorder);
void Recorder::Reflect(eng::TypeBuilder<Recorder>& t) {
  t.Field("label", &Recorder::label)
      .Field("peer", &Recorder::peer)
      .Method("Ping", &Recorder::Ping)
      .Method("Pong", &Recorder::Pong)
      // "Set" is overloaded on bool, int and float; "Scale" takes only a float, "Name" a text.
      .MethodWith("Set", &Recorder::SetBool)
      .MethodWith("Set", &Recorder::SetInt)
      .MethodWith("Set", &Recorder::SetFloat)
      .MethodWith("Scale", &Recorder::SetFloat)
      .MethodWith("Name", &Recorder::SetText);
}
}  // namespace enginetest
