// The renderer without the game: a hand-built frame of the game's look, for checking the
// picture and for the frame-rate benchmark.
//
//   smashrunner-demo [--crowd N] [--window WxH] [--frames N] [--screenshot FILE] [--bench]

#include <cstdio>
#include <string>

#include "app/desktop/DemoScene.h"
#include "app/desktop/FrameLoop.h"
#include "app/shell/OpenAlAudioDevice.h"
#include "app/shell/Window.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"

int main(int argc, char** argv) {
  eng::Runtime runtime;  // the caches, log, services and saves of the whole run
  runtime.MakeCurrent();
  shell::WindowOptions wo;
  desktop::LoopOptions loop;
  int crowd = 30;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    long n = 0;
    bool ok = true;
    if (a == "--bench") {
      loop.bench = true;
      continue;
    } else if (a == "--crowd") {
      ok = desktop::ParseWhole(v, 0, 1000, n);
      crowd = int(n);
    } else if (a == "--frames") {
      ok = desktop::ParseWhole(v, 1, 100000000, n);
      loop.frames = n;
    } else if (a == "--window") {
      ok = desktop::ParseWindowSize(v, wo.width, wo.height);
    } else if (a == "--screenshot") {
      ok = v && *v;
      if (ok) loop.screenshot = v;
    } else {
      std::fprintf(stderr, "smashrunner-demo: unknown option \"%s\"\n", a.c_str());
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "smashrunner-demo: bad value for %s\n", a.c_str());
      return 2;
    }
    ++i;
  }
  wo.vsync = !loop.bench;
  wo.title = "SmashRunner renderer demo";
  shell::Window window;
  if (!window.Open(wo)) return 1;
  eng::render::Renderer renderer;
  if (!renderer.Init()) return 1;

  // Clicks and S sound the game's two clips, to hear the audio device.
  shell::OpenAlAudioDevice audio;
  audio.Open();
  eng::AudioClip click = eng::AudioClip::Named("click"), pop = eng::AudioClip::Named("pop");
  window.onPointer = [&](const eng::PointerEvent& e) {
    if (e.type == eng::PointerEventType::Down) audio.Play(click, 1);
  };
  window.onKey = [&](eng::Key k) {
    if (k == eng::Key::S) audio.Play(pop, 1);
  };

  eng::render::RenderList list;
  double time = 0;
  loop.label = "demo crowd " + std::to_string(crowd);
  return desktop::RunFrameLoop(
      window, loop,
      [&](float dt, int w, int h) {
        time += dt;
        desktop::BuildDemoScene(list, float(time), crowd, w, h);
        renderer.Draw(list, w, h);
      },
      [&] { return renderer.lastStats(); });
}
