#pragma once

// Tag strings the scene, the pools, the effects and the sounds are matched by. They are
// content names: they must match the scene file letter for letter.
namespace game {

namespace tags {  // collider tags
inline constexpr char kPlayer[] = "Player";
inline constexpr char kEnemy[] = "Enemy";
inline constexpr char kSmasher[] = "Smasher";
}  // namespace tags

namespace pool_tags {
inline constexpr char kEnemy[] = "Enemy";
}  // namespace pool_tags

namespace particle_tags {
inline constexpr char kOnEnemyDied[] = "OnEnemyDied";
inline constexpr char kOnMoneyTaken[] = "OnMoneyTaken";
}  // namespace particle_tags

namespace sound_tags {
inline constexpr char kOnEnemyDied[] = "OnEnemyDied";
inline constexpr char kButtonClick[] = "ButtonClick";  // a purchase
inline constexpr char kTapToStart[] = "TapToStart";
inline constexpr char kGateGood[] = "GateGood";
inline constexpr char kGateBad[] = "GateBad";
inline constexpr char kThrow[] = "Throw";
inline constexpr char kCoinLanded[] = "CoinLanded";
inline constexpr char kCannotAfford[] = "CannotAfford";
inline constexpr char kLevelWon[] = "LevelWon";
inline constexpr char kLevelFailed[] = "LevelFailed";
inline constexpr char kPanelButton[] = "PanelButton";
}  // namespace sound_tags

// Methods the game calls by name after a delay; each call site declares its names with
// eng::CalledByName, so a load that makes the component checks them against its methods.
namespace called_by_name {
inline constexpr char kShowSuccessPanel[] = "ShowSuccessPanel";
inline constexpr char kShowFailPanel[] = "ShowFailPanel";
inline constexpr char kPlayLeftConfetti[] = "PlayLeftConfetti";
inline constexpr char kPlayRightConfetti[] = "PlayRightConfetti";
inline constexpr char kStartMovement[] = "StartMovement";
}  // namespace called_by_name

}  // namespace game
