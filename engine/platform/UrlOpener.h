#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/RecentRecords.h"

namespace eng {

// Opens a URL with whatever the system uses for it (browser, store app). Fire and forget;
// the result only says whether the request was handed on.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool Open(std::string_view url) = 0;
  // Whether a store app's own links ("market:") lead anywhere here. A browser has no store
  // handler, so a web page is given the store's https page instead.
  virtual bool OpensStoreAppLinks() const { return true; }
};

// Test double: keeps the URLs, the latest kMostRecordsKept at least.
class RecordingUrlOpener : public UrlOpener {
 public:
  bool Open(std::string_view url) override {
    urls.emplace_back(url);
    KeepRecent(urls);
    return true;
  }
  bool OpensStoreAppLinks() const override { return storeAppLinks; }
  std::vector<std::string> urls;
  bool storeAppLinks = true;  // false stands for a browser
};

// What every opener accepts: "scheme:rest" with a scheme of letters, digits, '+', '-', '.'
// starting with a letter, and no control characters. So a URL can never be read as a
// command-line option or a local path by the handler.
bool IsOpenableUrl(std::string_view url);

// Desktop: starts the system handler ("xdg-open" by default) with the URL as its one argument,
// directly (fork + execvp, no shell), without waiting for it and without leaving a zombie.
class DesktopUrlOpener : public UrlOpener {
 public:
  explicit DesktopUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  // False, with one error line, for a URL IsOpenableUrl refuses or a handler that cannot start.
  bool Open(std::string_view url) override;

 private:
  std::string program_;
};

}  // namespace eng
