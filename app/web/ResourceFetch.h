#pragma once
// Levels past the first ones are not in the first download: the site serves each as a file of
// its own (Resources/Levels/LevelN.json beside the page), fetched into the content folder when
// the game says it will want it (eng::PrefetchResource). The service worker keeps every one
// fetched for offline play, and the game takes them all when it starts. A level wanted before
// it has arrived, offline say, is not there: the level manager's rule for a missing template
// plays another, and asks for it again.

#include <string>
#include <vector>

namespace web {

// Points the engine's resource fetcher at the site.
void InstallResourceFetcher();

// Takes the resources the service worker kept on earlier visits, fetches those among `paths`
// that are not on hand yet ("Levels/Level7"), then calls `onDone` from the browser's event
// loop, whether or not they arrived.
void FetchResourcesThen(const std::vector<std::string>& paths, void (*onDone)());

}  // namespace web
