#include "game/flow/StoreLinks.h"

#include <cstdio>

#include "engine/content/Reflect.h"
#include "engine/platform/Platform.h"
#include "game/ui/UIFormat.h"

namespace game {

ENG_REGISTER_COMPONENT(StoreLinks);

void StoreLinks::Reflect(eng::TypeBuilder<StoreLinks>& t) {
  t.Field("rateUsAppUrl", &StoreLinks::rateUsAppUrl)
      .Field("rateUsWebUrl", &StoreLinks::rateUsWebUrl)
      .Field("moreGamesAppUrl", &StoreLinks::moreGamesAppUrl)
      .Field("moreGamesWebUrl", &StoreLinks::moreGamesWebUrl);
}

namespace {

// A name as a web address's query value: letters, digits and "-._~" as they are, every other
// byte as %XX, so a name with a space or an "&" cannot break the address.
std::string QueryValue(const char* name) {
  std::string out;
  for (const char* p = name; p && *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", unsigned(c));
      out += hex;
    }
  }
  return out;
}

}  // namespace

std::string StoreLinks::UrlFor(Page page, bool storeAppLinks) {
  static const StoreLinks defaults;
  const StoreLinks& links = Instance ? *Instance : defaults;
  const std::string& pattern = page == Page::RateUs ? (storeAppLinks ? links.rateUsAppUrl : links.rateUsWebUrl)
                                                    : (storeAppLinks ? links.moreGamesAppUrl : links.moreGamesWebUrl);
  // The store app's link keeps the names as they are, as it always has.
  const char* product = eng::Platform::productName();
  const char* company = eng::Platform::companyName();
  std::string url = ui_format::ReplaceAll(pattern, "{product}", storeAppLinks ? std::string(product) : QueryValue(product));
  return ui_format::ReplaceAll(url, "{company}", storeAppLinks ? std::string(company) : QueryValue(company));
}

}  // namespace game
