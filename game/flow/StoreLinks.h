#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// The two store pages the start screen and the success panel link to, in both forms: the
// store app's own link ("market:"), which only a phone or a desktop with a store handler
// opens, and the store's web page, which every browser opens. The URL opener says which one
// its platform can follow. "{product}" and "{company}" stand for the build's names.
class StoreLinks : public eng::Component {
  ENG_REFLECT(StoreLinks);

 public:
  static inline StoreLinks* Instance = nullptr;

  enum class Page { RateUs, MoreGames };

  // The link for the page on this platform: the scene's StoreLinks if there is one, else the
  // same defaults.
  static std::string UrlFor(Page page, bool storeAppLinks);

  void OnCreated() override { Instance = this; }
  void OnDestroyed() override {
    if (Instance == this) Instance = nullptr;
  }

 private:
  std::string rateUsAppUrl = "market://details?id={product}";
  std::string rateUsWebUrl = "https://play.google.com/store/apps/details?id={product}";
  std::string moreGamesAppUrl = "market://details?q=pname:{company}";
  std::string moreGamesWebUrl = "https://play.google.com/store/search?q=pub:{company}&c=apps";
};

}  // namespace game
