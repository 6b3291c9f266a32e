#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Saves are a few dozen bytes; anything far bigger is not ours and is not read into memory.
constexpr size_t kMaxSaveFileBytes = 1u << 20;

enum class SaveFileRead { Missing, Read, Unreadable };

// Reads a whole save file without ever blocking: only a regular file is opened, and without
// waiting (a FIFO or a device at the path is refused, not opened). Missing covers a path with
// nothing at it; Unreadable a file that exists but cannot be read (permission, not a regular
// file, too large, a link to nothing, a read error), with `reason` saying why.
SaveFileRead ReadSaveFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

// Writes `temp`, flushes it to storage and renames it over `path`, so `path` holds either the
// old bytes or the new ones, never a part. The folder is not synced here (see SyncDirectory).
// False with `error` set, and no temporary file left, when any step fails.
bool ReplaceFile(const std::string& path, const std::string& temp, const uint8_t* bytes, size_t size,
                 std::string& error);

// Makes renames and removals in `dir` durable. Best effort.
void SyncDirectory(const std::string& dir);

}  // namespace game
