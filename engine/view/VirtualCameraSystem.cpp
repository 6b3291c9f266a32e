/*
 * Holds one world's shown virtual cameras and, at the camera stage, updates the live one and
 * copies it to the main camera. The others do not advance meanwhile, so one that takes over goes
 * on from its own last state.
 */
#include "engine/view/VirtualCameraSystem.h"

#include <algorithm>

#include "engine/view/Camera.h"
#include "engine/view/VirtualCamera.h"

namespace eng {

VirtualCameraSystem::VirtualCameraSystem(World& world) : world_(world) {
  world_.AddHook(Stage::Camera, this);
}

VirtualCameraSystem::~VirtualCameraSystem() { world_.RemoveHook(this); }

void VirtualCameraSystem::Add(VirtualCamera* vcam) {
  // A new number on each enabling lets a camera that is hidden and shown again win ties of
  // priority.
  vcam->enableSerial_ = ++serial_;
  if (std::find(cameras_.begin(), cameras_.end(), vcam) == cameras_.end()) cameras_.push_back(vcam);
}

void VirtualCameraSystem::Remove(VirtualCamera* vcam) {
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), vcam), cameras_.end());
}

VirtualCamera* VirtualCameraSystem::live() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : cameras_)
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->enableSerial_ > best->enableSerial_))
      best = v;
  return best;
}

void VirtualCameraSystem::RunStage(Stage stage) {
  if (stage != Stage::Camera) return;
  VirtualCamera* v = live();
  if (!v) return;
  v->UpdateCamera(world_.time().deltaTime);
  if (Camera* main = Camera::Main(world_)) v->ApplyTo(*main);
}

}  // namespace eng
