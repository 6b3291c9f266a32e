#pragma once
#include <string>

#include "engine/math/Box3.h"

namespace game {

// The game's referee: the phase of the level in play, and what every manager is told at each
// change of phase. Static: no scene object; its state lives as long as the program.
class GameManager {
 public:
  enum class GamePhase { Start = 0, Running = 1, Finishing = 2, Finished = 3, Failed = 4 };
  enum class GameType { WithShooter = 0, WithoutShooter = 1 };

  // When true, level events also go to the publisher's analytics service.
  static inline bool tarvelOn = true; // spelling kept: saved content and callers use it

  static GamePhase GetGamePhase() { return gamePhase; }
  static bool CompareGamePhase(GamePhase phase) { return gamePhase == phase; }
  static void SetGamePhase(GamePhase phase) { gamePhase = phase; }
  static GameType GetGameType() { return gameType; }
  static void SetGameType(GameType type) { gameType = type; }

  static void StartToMove();
  static void PlayerCameToFinish();
  static void PlayerFinished();
  static void PlayerFailed();
  static void LevelLoaded();
  static void ResetGame();
  static void RateUs();
  static void MoreGames();

  static std::string KiloFormat(float num);
  static eng::Vec3 RandomPointInBounds(const eng::Box3& bounds, bool centerY);

  static const char* PhaseName(GamePhase phase);

 private:
  static inline GamePhase gamePhase = GamePhase::Start;
  static inline GameType gameType = GameType::WithShooter;
};

}  // namespace game
