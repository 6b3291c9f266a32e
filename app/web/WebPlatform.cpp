#include "app/web/WebPlatform.h"

#include <emscripten/html5.h>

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
}

namespace web {
namespace {

void (*g_visibilityCallback)(bool) = nullptr;

EM_BOOL HandleVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (g_visibilityCallback) g_visibilityCallback(event->hidden != 0);
  return EM_FALSE;
}

}  // namespace

void MountPersistentDirectory(const char* path, void (*onReady)()) {
  web_mount_persistent(path, onReady);
}

void PersistDataDirectory() { web_persist_data(); }
void PersistDataDirectoryNow() { web_persist_now(); }

void Vibrate(const int* patternMs, int count) {
  if (patternMs && count > 0) web_vibrate(patternMs, count);
}

bool OpenUrlInNewTab(const char* url) { return url && web_open_url(url) != 0; }

void LogAnalyticsLine(const char* line) {
  if (line) web_log_analytics(line);
}

bool IsPageHidden() { return web_is_page_hidden() != 0; }

SafeAreaInsets SafeAreaInsetsPixels() {
  int values[4] = {};
  web_safe_area_insets(values);
  return SafeAreaInsets{values[0], values[1], values[2], values[3]};
}

void OnVisibilityChanged(void (*callback)(bool hidden)) {
  g_visibilityCallback = callback;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, callback ? HandleVisibility : nullptr);
}

void ReportProblem(const char* text) { web_report_problem(text ? text : "the game could not start"); }

void ReportFrameDrawn() { web_frame_drawn(); }

std::string BrowserDecimalSeparator() {
  char text[16] = {};
  web_decimal_separator(text, int(sizeof text));
  return text;
}

}  // namespace web
