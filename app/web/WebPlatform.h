#pragma once
// What the browser gives the game beyond GL: persistent saves, haptics, links, analytics
// lines, the page's visibility and its frame pace. Plain functions so that the engine's
// platform hooks can be pointed at them from the web main. They work the same in a worker
// and on the page's main thread (web_platform.js carries them to the page).

#include <string>

namespace web {

// Mounts IndexedDB-backed storage at `path` and loads what earlier visits saved there, then
// calls `onReady` (later, from the browser's event loop). Without IndexedDB the folder is
// in-memory only; an error line says so and `onReady` is still called.
void MountPersistentDirectory(const char* path, void (*onReady)());

// Writes the mounted folder back to IndexedDB. Call after every save; calls that come while
// a write-back runs are folded into one more.
void PersistDataDirectory();
// The same at once, skipping the wait between write-backs: a level's end.
void PersistDataDirectoryNow();

// Vibration API pattern: on, off, on, ... in milliseconds. Does nothing where the browser
// has no vibration.
void Vibrate(const int* patternMs, int count);

// Opens http, https and market links in a new tab. Returns false (and logs one line) for
// any other kind of URL.
bool OpenUrlInNewTab(const char* url);

// One analytics event, already formatted, as a console line.
void LogAnalyticsLine(const char* line);

bool IsPageHidden();

// How far the screen's notch and rounded corners reach into the canvas, in drawing-buffer
// pixels (all zero on desktops and phones without them).
struct SafeAreaInsets {
  int top = 0, right = 0, bottom = 0, left = 0;
};
SafeAreaInsets SafeAreaInsetsPixels();

// Called with true when the tab is hidden and false when it shows again.
void OnVisibilityChanged(void (*callback)(bool hidden));

// The game cannot start: one error line, and the page shows the text instead of the game.
void ReportProblem(const char* text);

// Tells the page that a frame has been drawn (the first one hides the loading screen).
void ReportFrameDrawn();

// The program is up: from now on the page's input, visibility and sound reach it.
void ReportRunning();

// Calls `frame` at every animation frame of the thread the game runs on, from the next one
// on, while not paused.
void RunEveryAnimationFrame(void (*frame)());
// No frames while paused; they go on from the next animation frame after.
void PauseFrames(bool paused);

// Calls `f(arg)` later, in a browser task of its own.
void CallSoon(void (*f)(void*), void* arg);

// Fetches `url` (relative to the site) into `file` of the program's file system, then calls
// `onDone(arg, true, status)`, or `onDone(arg, false, status)` when it could not be had
// (status 0: no answer in time; 2xx: the body is not JSON). Always later, in a browser task of
// its own.
void FetchFile(const char* url, const char* file, void* arg, void (*onDone)(void* arg, int ok, int status));
// Copies the files under `urlPrefix` that the service worker has kept into `dir` (the rest of
// each URL is the path under it), then calls `onDone`, later, whatever it found.
void RestoreCachedFiles(const char* urlPrefix, const char* dir, void (*onDone)());

// At the start of every animation frame; `stepped` when this frame steps the game (and so
// uses the input that came since the last one). Feeds the page's frame pace watch and the
// input delay figures.
void FrameTick(bool stepped);

// At the end of a frame that stepped the game: the page keeps how long the frame's own work
// took (from FrameTick on), for the frame time benchmark.
void FrameDone();

// Whether the game's WebGL context should multisample: yes unless the page said no
// (window.gameAntialias = false before it loads; the frame time benchmark compares both).
bool WantsAntialias();

// The decimal separator of the browser's language, as its number format writes 1.5 ("." or
// "," mostly; UTF-8). "." where the browser has no number formats.
std::string BrowserDecimalSeparator();

}  // namespace web
