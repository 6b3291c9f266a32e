// Coin flights: a kill's money flies as coins from the kill to the money bar's icon, from a
// pool made once at start-up for what play keeps in flight.
#include <cmath>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "game/common/Tags.h"
#include "game/economy/RequiredInstance.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

// The most coins one burst sends: a burst of a rich player's kill would otherwise make
// thousands of coins, each a tween, and the game would grind. Also the fewest coins made.
constexpr int kMostCoinsPerBurst = 20;
// The pool is made at start-up for what play keeps in flight: one coin a kill, for as long as a
// flight lasts, at the peak kill rate the scene gives, twice over. Never more than this.
constexpr double kCoinPoolMargin = 2;
constexpr int kMostCoins = 1000;

int CoinPoolSize(float peakKillsPerSecond, float coinMovementTime) {
  const double wanted = std::ceil(double(peakKillsPerSecond) * double(coinMovementTime) * kCoinPoolMargin);
  if (!(wanted > kMostCoinsPerBurst)) return kMostCoinsPerBurst;  // also a NaN
  return wanted > kMostCoins ? kMostCoins : int(wanted);
}

}  // namespace

void UIManager::FillCoinPool() {
  if (!coinPrefab) return;
  coinPoolSize_ = CoinPoolSize(peakKillsPerSecond, coinMovementTime);
  coinPool.reserve(size_t(coinPoolSize_));
  for (int i = 0; i < coinPoolSize_; ++i)
    if (eng::RectTransform* coin = SpawnCoin()) coinPool.push_back(coin);
}

eng::RectTransform* UIManager::SpawnCoin() {
  if (!coinPrefab || !totalMoneyText) {
    Required<eng::RectTransform>(nullptr, "UIManager.coinPrefab and totalMoneyText");
    return nullptr;
  }
  eng::GameObject* copy = eng::Instantiate(coinPrefab, &totalMoneyText->transform());
  if (!copy) return nullptr;
  eng::RectTransform* rect = copy->GetComponent<eng::RectTransform>();
  if (!rect) {
    eng::Log(eng::LogLevel::Error, "error: UIManager: the coin template has no RectTransform at its root");
    world().Destroy(copy);
  }
  return rect;
}

eng::RectTransform* UIManager::GetNextCoin() {
  eng::RectTransform* coin = nullptr;
  // Only the head is looked at: every flight lasts the same, so the head lands first and a
  // flying head means every coin is flying. Then there is no coin to give: the pool is full
  // size and play never adds to it.
  if (coinPool.empty() || coinPool.front()->gameObject().activeSelf()) {
    if (coinPool.size() >= size_t(coinPoolSize_)) return nullptr;
    coin = SpawnCoin();
    if (!coin) return nullptr;
  } else {
    coin = coinPool.front();
    coinPool.pop_front();
  }
  coinPool.push_back(coin);
  return coin;
}

void UIManager::SendCoinsToMoneyBar(float value, eng::Vec3 pos) {
  const double coins = std::ceil(double(value) / double(valuePerCoin));
  if (!(coins >= 1)) return;  // also a NaN value
  // At most a burst's worth: each coin then stands for its share of the value (value / n). The
  // coins only show the earning; the balance and the counter already hold all of it.
  const int n = coins > double(kMostCoinsPerBurst) ? kMostCoinsPerBurst : int(coins);
  ++coinBursts_;
  for (int k = 0; k < n; ++k) {
    eng::RectTransform* coin = GetNextCoin();
    if (!coin) {  // every coin is flying: this burst shows what it got
      ++coinBurstsCutShort_;
      coinsNotShown_ += n - k;
      return;
    }
    coin->gameObject().SetActive(true);
    const eng::Vec3 p = pos + world().random().InsideUnitSphere() * 0.25f;
    const eng::Vec2 s = WorldPosToScreenPoint(p);
    eng::Transform& t = coin->transform();
    t.SetPosition({s.x, s.y, 0});
    eng::KillTweensOf(t, false);
    eng::GameObject* object = &coin->gameObject();
    eng::DoLocalMove(t, {0, 0, 0}, coinMovementTime).SetEase(coinMovementEase).OnComplete([object] {
      object->SetActive(false);
      // A burst lands all at once; the shared throttle makes it one tick.
      if (SoundManager* sound = SoundManager::Instance) sound->Play(sound_tags::kCoinLanded);
    });
  }
}

eng::Vec3 UIManager::GetTotalMoneyIconScreenPoint() const {
  if (!moneyIconInMoneyBar) return {};
  return moneyIconInMoneyBar->transform().position();
}

void UIManager::LandEveryCoin() {
  for (eng::RectTransform* coin : coinPool) {
    if (!coin) continue;
    eng::KillTweensOf(coin->transform(), false);
    coin->gameObject().SetActive(false);
  }
}

}  // namespace game
