#pragma once

namespace eng {

// Whether the build can run work beside the frame. The browser build has no threads; its data
// folder lives in memory, so what a thread would write there is written at once, no wait.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

}  // namespace eng
