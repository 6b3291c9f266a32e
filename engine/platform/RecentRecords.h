#pragma once
#include <cstddef>
#include <vector>

namespace eng {

// The recording services (and the headless state's copy of the analytics) keep what they
// saw for tests and scripts to read. A long headless session would grow them for ever, so
// past this many the older half goes, as with the log.
inline constexpr size_t kMostRecordsKept = 1000;

template <class T>
void KeepRecent(std::vector<T>& records) {
  if (records.size() > kMostRecordsKept)
    records.erase(records.begin(), records.begin() + std::ptrdiff_t(records.size() / 2));
}

}  // namespace eng
