/*
 * Thin wrappers that carry the game's calls to the web_* functions of the page's script. Values
 * cross as plain C types: bools go as 0 or 1, text and arrays as pointers, and results return as
 * an int or in a buffer that the wrapper owns. Answers that come later arrive through function
 * pointers passed along with the request. Visibility differs: the page calls the exported
 * web_visibility_changed, which forwards to the one callback stored here.
 */
#include "app/web/WebPlatform.h"

#include <emscripten/emscripten.h>

extern "C" {
// Implemented in web_platform.js.
void web_mount_persistent(const char* path, void (*onReady)());
void web_persist_data();
void web_persist_now();
void web_vibrate(const int* pattern, int count);
int web_open_url(const char* url);
void web_log_analytics(const char* line);
int web_is_page_hidden();
void web_safe_area_insets(int* out);
void web_report_problem(const char* text);
void web_frame_drawn();
void web_decimal_separator(char* out, int size);
void web_running();
void web_frame_tick(int stepped);
void web_frame_done();
int web_wants_antialias();
void web_run_every_frame(void (*frame)());
void web_pause_frames(int paused);
void web_call_soon(void (*f)(void*), void* arg);
void web_fetch_file(const char* url, const char* file, void* arg, void (*onDone)(void*, int, int));
void web_restore_cached_files(const char* urlPrefix, const char* dir, void (*onDone)());
}

namespace web {
namespace {

// Null until OnVisibilityChanged is called; a change that arrives before then is dropped, not kept
// for later.
void (*g_visibilityCallback)(bool) = nullptr;

}  // namespace

void MountPersistentDirectory(const char* path, void (*onReady)()) {
  web_mount_persistent(path, onReady);
}

void PersistDataDirectory() { web_persist_data(); }
void PersistDataDirectoryNow() { web_persist_now(); }

void Vibrate(const int* patternMs, int count) {
  if (patternMs && count > 0) web_vibrate(patternMs, count);
}

// A null URL gives false without reaching the page.
bool OpenUrlInNewTab(const char* url) { return url && web_open_url(url) != 0; }

void LogAnalyticsLine(const char* line) {
  if (line) web_log_analytics(line);
}

bool IsPageHidden() { return web_is_page_hidden() != 0; }

SafeAreaInsets SafeAreaInsetsPixels() {
  // The script fills the four slots in the order top, right, bottom, left, matching the struct's
  // fields. A slot it leaves alone stays 0.
  int values[4] = {};
  web_safe_area_insets(values);
  return SafeAreaInsets{values[0], values[1], values[2], values[3]};
}

// There is one slot, so a second call replaces the first callback and null switches the reports
// off. The current state is not reported here; ask IsPageHidden for it.
void OnVisibilityChanged(void (*callback)(bool hidden)) { g_visibilityCallback = callback; }

void ReportProblem(const char* text) { web_report_problem(text ? text : "the game could not start"); }

void ReportFrameDrawn() { web_frame_drawn(); }

void ReportRunning() { web_running(); }

void FrameTick(bool stepped) { web_frame_tick(stepped ? 1 : 0); }

void FrameDone() { web_frame_done(); }

bool WantsAntialias() { return web_wants_antialias() != 0; }

void RunEveryAnimationFrame(void (*frame)()) { web_run_every_frame(frame); }
void PauseFrames(bool paused) { web_pause_frames(paused ? 1 : 0); }
void CallSoon(void (*f)(void*), void* arg) { web_call_soon(f, arg); }
void FetchFile(const char* url, const char* file, void* arg, void (*onDone)(void* arg, int ok, int status)) {
  web_fetch_file(url, file, arg, onDone);
}

void RestoreCachedFiles(const char* urlPrefix, const char* dir, void (*onDone)()) {
  web_restore_cached_files(urlPrefix, dir, onDone);
}

std::string BrowserDecimalSeparator() {
  // Room for a separator of several UTF-8 bytes. The result is read up to the first zero byte, so
  // the script must leave one within the 16.
  char text[16] = {};
  web_decimal_separator(text, int(sizeof text));
  return text;
}

}  // namespace web

// The page's word that the tab was hidden (1) or shown again (0).
extern "C" EMSCRIPTEN_KEEPALIVE void web_visibility_changed(int hidden) {
  if (web::g_visibilityCallback) web::g_visibilityCallback(hidden != 0);
}
