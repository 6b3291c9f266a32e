/*
 * Mirrors the save store's status onto a message and its panel, touching them at the first run and
 * then only when the status differs from the one last shown.
 */
#include "game/ui/SaveNotice.h"

#include "engine/content/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIText.h"

namespace game {

ENG_REGISTER_COMPONENT(SaveNotice);

void SaveNotice::Reflect(eng::TypeBuilder<SaveNotice>& t) {
  t.Field("panel", &SaveNotice::panel).Field("message", &SaveNotice::message);
}

const char* SaveNotice::TextFor(SaveStatus status) {
  switch (status) {
    case SaveStatus::OpenElsewhere: return "PROGRESS NOT SAVED: GAME OPEN ELSEWHERE";
    case SaveStatus::CannotSave: return "PROGRESS NOT SAVED: STORAGE UNAVAILABLE";
    case SaveStatus::Saving: break;
  }
  return "";
}

// Shown without comparing: shown_ already starts as Saving, so a comparison would leave the panel
// as content set it when that is the first status.
void SaveNotice::OnFirstRun() { Show(SaveStore::Status()); }

// The status is a few comparisons: asked each frame, so a change shows at once.
void SaveNotice::OnFrame() {
  const SaveStatus now = SaveStore::Status();
  if (now != shown_) Show(now);
}

void SaveNotice::Show(SaveStatus status) {
  shown_ = status;
  const bool visible = status != SaveStatus::Saving;
  if (message) message->SetText(TextFor(status));
  if (panel) panel->SetActive(visible);
}

}  // namespace game
