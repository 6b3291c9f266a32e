#pragma once
#include <string>
#include <vector>

namespace levelcheck {

// One gate of a pair, as the level template sets it.
struct GateInfo {
  float x = 0;
  int doorType = 0;  // 0 speed, 1 width, 2 power (DoorController::DoorType order)
  float changeVal = 0;
  bool addition = true;
};

struct GatePair {
  float z = 0;
  GateInfo left, right;
};

// Something on the track that kills enemies: a block (at once) or a launch pad (thrown off).
// The walls moved by obstacle buttons are not listed: their buttons are.
struct ObstacleInfo {
  bool pad = false;
  float x = 0, z = 0;
  float width = 0;  // across the track (the trigger's size)
};

// What a steering policy may know about a level: read from the template file itself, the way
// a player reads the track ahead.
struct LevelLayout {
  float finishZ = 0;
  std::vector<GatePair> gates;      // in track order
  std::vector<float> buttonX, buttonZ;  // obstacle buttons (sweepers)
  std::vector<ObstacleInfo> obstacles;
  std::vector<float> crowdRaiserZ;  // where the crowd in chase grows
  float spawnWidth = 0;             // the crowd's spawn area across the track
};

// Reads Levels/Level<n> from the resources folder. False with a message when it cannot.
bool ReadLevelLayout(int level, LevelLayout& out, std::string& error);

}  // namespace levelcheck
