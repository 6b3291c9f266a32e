/*
 * Rebuilds a render list for one moment of a staged run, with the camera and the moving parts
 * placed from the runner's z. BuildDemoScene empties the list, sets the camera, then appends the
 * track, figures, gates, effects and HUD, using the helpers above it for the repeated shapes.
 * Nothing is kept between calls: motion is worked out from the time and scatter from each item's
 * index, so the same arguments give the same frame.
 */
#include "app/desktop/DemoScene.h"

#include <cmath>
#include <cstdio>

namespace desktop {
namespace {

using eng::Color;
using eng::Mat4;
using eng::MeshKind;
using eng::Quat;
using eng::Vec3;
using namespace eng::render;

constexpr Color kTrack{0.90f, 0.88f, 0.84f, 1};
constexpr Color kStripe{0.80f, 0.80f, 0.78f, 1};
constexpr Color kBlue{0.20f, 0.45f, 0.95f, 1};
constexpr Color kRed{0.93f, 0.25f, 0.22f, 1};
constexpr Color kSkin{1.0f, 0.82f, 0.65f, 1};

void Add(RenderList& l, MeshKind k, Vec3 p, Vec3 s, Color c, Quat r = Quat::Identity()) {
  l.opaque.push_back({k, Mat4::TRS(p, r, s), c});
}

// A rounded figure: capsule body, sphere head, swinging arms and legs.
void AddFigure(RenderList& l, Vec3 feet, float height, Color body, float swing) {
  // The parts below are laid out for a figure about two units tall, so half the height scales
  // them: 1.6 gives 0.8 and puts the head's centre at 1.75 * 0.8 = 1.4.
  float u = height / 2.0f;
  Mat4 root = Mat4::TRS(feet, Quat::Identity(), {u, u, u});
  auto part = [&](MeshKind k, Vec3 p, Vec3 s, Color c, float pitch) {
    l.opaque.push_back({k, root * Mat4::TRS(p, Quat::Euler(pitch, 0, 0), s), c});
  };
  part(MeshKind::Capsule, {0, 1.05f, 0}, {0.55f, 0.4f, 0.45f}, body, 0);
  part(MeshKind::Sphere, {0, 1.75f, 0}, {0.5f, 0.5f, 0.5f}, kSkin, 0);
  // The arm at negative x turns with the leg at positive x and against the leg on its own side, as
  // in walking.
  part(MeshKind::Capsule, {-0.38f, 1.05f, 0}, {0.16f, 0.3f, 0.16f}, body, swing);
  part(MeshKind::Capsule, {0.38f, 1.05f, 0}, {0.16f, 0.3f, 0.16f}, body, -swing);
  part(MeshKind::Capsule, {-0.14f, 0.35f, 0}, {0.2f, 0.34f, 0.2f}, body, -swing);
  part(MeshKind::Capsule, {0.14f, 0.35f, 0}, {0.2f, 0.34f, 0.2f}, body, swing);
  l.shadows.push_back({{feet.x, 0, feet.z}, 0.45f * height, 0.45f});
}

void AddGate(RenderList& l, float x, float z, bool positive, const char* value, const char* label) {
  Color c = positive ? Color{0.25f, 0.55f, 1.0f, 0.45f} : Color{1.0f, 0.3f, 0.25f, 0.45f};
  l.transparent.push_back({MeshKind::Box, Mat4::TRS({x, 1.6f, z}, Quat::Identity(), {3.6f, 3.2f, 0.2f}), c});
  Color frame = positive ? Color{0.15f, 0.35f, 0.85f, 1} : Color{0.8f, 0.15f, 0.12f, 1};
  Add(l, MeshKind::Box, {x - 1.85f, 1.6f, z}, {0.15f, 3.3f, 0.3f}, frame);
  // A negative x scale reverses the triangles' winding, which a renderer that culls back faces has
  // to allow for.
  Add(l, MeshKind::Box, {x + 1.85f, 1.6f, z}, {-0.15f, 3.3f, 0.3f}, frame);  // mirrored on purpose
  Add(l, MeshKind::Box, {x, 3.25f, z}, {3.85f, 0.15f, 0.3f}, frame);
  // The camera looks towards positive z, so the text at z - 0.15 sits just in front of the panel's
  // near face at z - 0.1.
  l.texts3d.push_back({value, Mat4::TRS({x, 2.0f, z - 0.15f}, Quat::Identity(), {1, 1, 1}), 1.2f,
                       {1, 1, 1, 1}, eng::TextAlign::Center});
  l.texts3d.push_back({label, Mat4::TRS({x, 1.0f, z - 0.15f}, Quat::Identity(), {1, 1, 1}), 0.55f,
                       {1, 1, 1, 1}, eng::TextAlign::Center});
}

}  // namespace

void BuildDemoScene(RenderList& l, float t, int crowd, int width, int height) {
  l.Clear();
  // The runner starts at z 20 and covers 4 units a second, reaching the finish band at z 150 when
  // t is 32.5.
  float runnerZ = 20.0f + t * 4.0f;
  float runnerX = 1.2f * std::sin(t * 0.8f);

  Vec3 eye{0, 12.0f, runnerZ - 17.0f};
  Vec3 target{0, 0, runnerZ + 12.0f};
  Quat rot = Quat::LookRotation(target - eye);
  l.camera.view = Mat4::View(eye, rot);
  l.camera.projection = Mat4::Perspective(60, float(width) / float(height > 0 ? height : 1), 0.3f, 250);
  l.camera.position = eye;

  // Track with lane stripes and a checkered finish band.
  Add(l, MeshKind::Box, {0, -0.25f, 100}, {8, 0.5f, 220}, kTrack);
  // The stripes' tops are at 0.015, over the track's top at 0 and under the finish tiles' at 0.02,
  // so no two of these surfaces share a plane and flicker.
  for (float x : {-1.35f, 1.35f}) Add(l, MeshKind::Box, {x, 0.005f, 100}, {0.12f, 0.02f, 220}, kStripe);
  for (int i = 0; i < 16; ++i)
    for (int row = 0; row < 2; ++row)
      if ((i + row) % 2 == 0)
        Add(l, MeshKind::Box, {-3.75f + 0.5f * float(i), 0.01f, 150 + 0.5f * float(row)}, {0.5f, 0.02f, 0.5f},
            {0.1f, 0.1f, 0.12f, 1});

  float swing = 35.0f * std::sin(t * 9.0f);
  AddFigure(l, {runnerX, 0, runnerZ}, 1.6f, kBlue, swing);

  // The crowd chases from behind, in loose rows.
  for (int i = 0; i < crowd; ++i) {
    // Six to a row: i = 13 is row 2, column 1, so x is -1.8 before the wobble. The wobble depends
    // on i alone, so a figure keeps its place in the crowd from frame to frame.
    float row = float(i / 6), col = float(i % 6);
    float x = -3.0f + col * 1.2f + 0.4f * std::sin(float(i) * 1.7f);
    float z = runnerZ - 5.0f - row * 1.1f + 0.3f * std::cos(float(i) * 2.3f);
    AddFigure(l, {x, 0, z}, 1.1f, kRed, 40.0f * std::sin(t * 11.0f + float(i)));
  }

  // A smasher drum rolling back towards the crowd, its count written on it.
  float drumZ = runnerZ - 2.5f;
  Quat spin = Quat::Euler(-t * 300.0f, 0, 0);
  Add(l, MeshKind::Drum, {0.5f, 0.6f, drumZ}, {2.6f, 1.2f, 1.2f}, {0.98f, 0.75f, 0.15f, 1}, spin);
  // The count has its own unrotated transform, so it stays upright while the drum spins, and 0.62
  // clears the drum's radius of 0.6.
  l.texts3d.push_back({"5", Mat4::TRS({0.5f, 0.6f, drumZ - 0.62f}, Quat::Identity(), {1, 1, 1}), 0.8f,
                       {0.15f, 0.1f, 0.05f, 1}, eng::TextAlign::Center});

  // Gates ahead, an obstacle block with stripes and a blade.
  float gateZ = runnerZ + 14.0f;
  AddGate(l, -2.0f, gateZ, true, "+10", "SPEED");
  AddGate(l, 2.0f, gateZ, false, "-5", "WIDTH");
  for (int i = 0; i < 5; ++i)
    Add(l, MeshKind::Box, {-1.6f + 0.8f * float(i), 0.5f, gateZ + 10}, {0.8f, 1.0f, 1.0f},
        i % 2 ? Color{0.2f, 0.2f, 0.25f, 1} : Color{1.0f, 0.8f, 0.1f, 1});
  Add(l, MeshKind::Cylinder, {2.5f, 0.6f, gateZ + 18}, {2.2f, 0.05f, 2.2f}, {0.75f, 0.78f, 0.82f, 1},
      Quat::Euler(0, t * 400.0f, 0));

  // An enemy's death burst and a confetti shower.
  for (int i = 0; i < 14; ++i) {
    float a = float(i) * 0.45f, r = 0.6f + 0.05f * float(i);
    l.particles.push_back({{-1.5f + r * std::cos(a), 0.6f + 0.1f * float(i % 5), runnerZ - 7 + r * std::sin(a)},
                           0.18f, kRed, {a * 50, a * 80, 0}, ParticleShape::Cube});
  }
  const Color confetti[] = {{1, 0.3f, 0.4f, 1}, {0.3f, 0.8f, 1, 1}, {1, 0.85f, 0.2f, 1}, {0.4f, 0.9f, 0.4f, 1}};
  for (int i = 0; i < 40; ++i) {
    float fi = float(i);
    // fmod keeps the sign of its first argument, so once t passes fi * 0.77 the flake falls from 3
    // to 0 and starts again at 3. Flake 0 is at y 2 when t is 1 and again when t is 4.
    l.particles.push_back({{-3.5f + 0.18f * fi, 3.0f + std::fmod(fi * 0.77f - t, 3.0f), runnerZ + 4 + std::fmod(fi * 1.3f, 4.0f)},
                           0.25f, confetti[i % 4], {fi * 40 + t * 200, fi * 25, t * 90}, ParticleShape::Flake});
  }

  // HUD: level at the top, money top right, start hint, upgrade buttons, a fill bar.
  float w = float(width), h = float(height), k = h / 960.0f;
  // Rects are measured from the bottom-left, in sizes meant for a screen 960 pixels high; k scales
  // them and is 2 at 1920.
  auto text = [&](const char* s, eng::Rect r, float size, Color c, eng::TextAlign a) {
    UiDraw d;
    d.kind = UiDraw::Kind::Text;
    d.rect = r;
    d.text = s;
    d.fontSize = size;
    d.color = c;
    d.align = a;
    l.ui.push_back(d);
  };
  auto shape = [&](eng::Rect r, Color c, float radius, float fill = 1, FillMethod m = FillMethod::Horizontal) {
    UiDraw d;
    d.rect = r;
    d.color = c;
    d.cornerRadius = radius;
    d.fillAmount = fill;
    d.fillMethod = m;
    l.ui.push_back(d);
  };
  text("LEVEL 3", {0, h - 90 * k, w, 60 * k}, 46 * k, {1, 1, 1, 1}, eng::TextAlign::Center);
  shape({w - 190 * k, h - 80 * k, 170 * k, 52 * k}, {0, 0, 0, 0.35f}, 26 * k);
  shape({w - 184 * k, h - 74 * k, 40 * k, 40 * k}, {1.0f, 0.8f, 0.1f, 1}, 20 * k);
  text("1.2K", {w - 138 * k, h - 80 * k, 110 * k, 52 * k}, 36 * k, {1, 1, 1, 1}, eng::TextAlign::Right);
  shape({w * 0.2f, h - 130 * k, w * 0.6f, 18 * k}, {0, 0, 0, 0.3f}, 9 * k);
  shape({w * 0.2f, h - 130 * k, w * 0.6f, 18 * k}, {0.3f, 0.9f, 0.4f, 1}, 9 * k, 0.5f + 0.5f * std::sin(t));
  float pulse = 0.6f + 0.4f * std::fabs(std::sin(t * 3));
  // A dark copy, shifted right and down by 3 * k, goes in before the white text to serve as its
  // shadow, and its alpha follows the same pulse.
  text("TAP TO PLAY", {3 * k, h * 0.42f - 3 * k, w, 60 * k}, 52 * k, {0.1f, 0.15f, 0.3f, 0.5f * pulse},
       eng::TextAlign::Center);
  text("TAP TO PLAY", {0, h * 0.42f, w, 60 * k}, 52 * k, {1, 1, 1, pulse}, eng::TextAlign::Center);
  const char* names[] = {"INCOME", "POWER", "WIDTH", "LENGTH"};
  const char* prices[] = {"100", "250", "1.5K", "12K"};
  // Four buttons and five gaps of 10 * k fill the width: at 540x960 each button is 122.5 wide, and
  // the last runs from 407.5 to 530.
  float bw = (w - 50 * k) / 4.0f;
  for (int i = 0; i < 4; ++i) {
    float x = 10 * k + float(i) * (bw + 10 * k);
    shape({x, 30 * k, bw, 130 * k}, {0.12f, 0.14f, 0.22f, 0.85f}, 16 * k);
    shape({x + bw - 34 * k, 126 * k, 26 * k, 26 * k}, {1, 1, 1, 0.9f}, 13 * k, 0.75f, FillMethod::Radial360);
    text(names[i], {x, 112 * k, bw, 34 * k}, 22 * k, {1, 1, 1, 1}, eng::TextAlign::Center);
    char lv[16];
    std::snprintf(lv, sizeof lv, "LV %d", i + 2);
    text(lv, {x, 78 * k, bw, 30 * k}, 24 * k, {0.6f, 0.85f, 1, 1}, eng::TextAlign::Center);
    text(prices[i], {x, 40 * k, bw, 34 * k}, 30 * k, {1, 0.85f, 0.2f, 1}, eng::TextAlign::Center);
  }
}

}  // namespace desktop
