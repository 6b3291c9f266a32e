#pragma once
#include <string>

#include "engine/content/Prefab.h"

namespace eng {

// The resources folder: templates and data loaded by path ("Levels/Level3" is
// <root>/Levels/Level3.json). Default root: $GAME_CONTENT_DIR/Resources, else the content
// folder the build was made from.
const std::string& ContentRoot();
void SetContentRoot(const std::string& dir);
std::string ResourcesRoot();
// Reads a resources file as text; false when there is none.
bool ReadResourceText(const std::string& resourcesPath, std::string& out);
// Where some resources files are fetched when first wanted (the browser fetches levels), the
// game names the ones it will want soon; the fetcher brings those it lacks, later. A read
// before a file has arrived finds no file. No fetcher (every file on hand): nothing happens.
using ResourceFetcher = void (*)(const std::string& resourcesPath);
void SetResourceFetcher(ResourceFetcher fetcher);
void PrefetchResource(const std::string& resourcesPath);
// Whether a resources file is there to be read now (read already and sound, or a file not yet
// read); false for one that was read and found broken.
bool ResourceOnHand(const std::string& resourcesPath);
// Drops the template cache (tests that write their own templates).
void ClearPrefabCache();
// How many templates the cache holds: each is read once and kept for the process.
size_t CachedPrefabCount();

}  // namespace eng
