#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Files that survive a crash or a power cut at any moment: each one is replaced whole
// (temporary file, fsync, rename, then the folder synced), so it holds its old bytes or its
// new ones, never a part.

enum class FileRead { Missing, Read, Unreadable };

// Reads a whole file of at most `maxBytes` without ever blocking: only a regular file is
// opened, and without waiting (a FIFO or a device at the path is refused, not opened).
// Missing covers a path with nothing at it; Unreadable a file that exists but cannot be read
// (permission, not a regular file, too large, a link to nothing, a read error), with `reason`
// saying why.
FileRead ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& reason);

// Writes `temp`, flushes it to storage and renames it over `path`. The folder is not synced
// here (see SyncDirectory), so a batch of files pays for one folder sync.
// False with `error` set, and no temporary file left, when any step fails.
bool ReplaceFile(const std::string& path, const std::string& temp, const uint8_t* bytes, size_t size,
                 std::string& error);

// Makes renames and removals in `dir` durable. Best effort.
void SyncDirectory(const std::string& dir);

// "<path>.<pid>.tmp": two processes writing the same file never share a temporary.
std::string TemporaryName(const std::string& path);

// Removes what killed processes left: regular files named "<file>.<digits>.tmp", and those
// ending in `olderSuffix` (the temporary names of older builds) when it is not empty. Only for
// a folder no other process is writing (its lock held).
void RemoveTemporaries(const std::string& folder, std::string_view olderSuffix);

// A regular file itself, not a link to one.
bool IsRegularFile(const std::string& path);

}  // namespace eng
