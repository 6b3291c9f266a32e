#pragma once
#include <cstddef>
#include <vector>

namespace eng {

// The recording services (and the headless state's copy of the analytics) keep what they
// saw for tests and scripts to read. A long headless session would grow them for ever, so
// past this many the older half goes, as with the log.
inline constexpr size_t kMostRecordsKept = 1000;

// Called after each record is added. The list has room for the most it ever keeps from its
// first record on, so recording in play does not grow it.
template <class T>
void KeepRecent(std::vector<T>& records) {
  if (records.capacity() < kMostRecordsKept + 1) records.reserve(kMostRecordsKept + 1);
  if (records.size() > kMostRecordsKept)
    records.erase(records.begin(), records.begin() + std::ptrdiff_t(records.size() / 2));
}

}  // namespace eng
