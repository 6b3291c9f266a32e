#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/DurableFile.h"

namespace game {

// Saves are a few dozen bytes; anything far bigger is not ours and is not read into memory.
constexpr size_t kMaxSaveFileBytes = 1u << 20;

using SaveFileRead = eng::FileRead;

// Whether what the player does now reaches lasting storage.
enum class SaveStatus {
  Saving,         // it does
  OpenElsewhere,  // another copy of the game holds the data folder
  CannotSave,     // the folder or a save file cannot be written or read, for a lasting reason
};

// The disk side of SaveSystem, shared by every stored type: one slot per key, holding the
// latest bytes saved under it. The file machinery is the engine's (engine/storage); this is
// what the game makes of it.
//
// - A save never waits on the disk: it copies the bytes into the key's slot and a background
//   writer (desktop and headless) writes the latest value of every changed key, taking in
//   whatever arrived while it wrote. Each file is replaced whole (temporary file, fsync,
//   rename: DurableFile.h), so it holds its old value or its new one. In the browser there is
//   no thread: the write goes to the in-memory folder at once and the page copies the folder
//   to IndexedDB a few times a second at most.
// - Keys written by the writer in one go land together: a batch of more than one file goes
//   through a journal (Journal.h), replayed by the next start if the game died half way.
//   Saves inside a SaveBatch always reach the writer together.
// - A write that fails (a full disk) keeps its key changed: it is written again with the
//   next save, at the next level's end and at exit, and the journal of its batch stays until
//   every file of the batch is in place. A start whose replay cannot write keeps the journal.
// - A load of a key whose latest value is not yet on disk gets that value, so what the game
//   reads never depends on how far the writer has got.
// - A save file that is not a valid value (malformed, unreadable, too large) is kept as
//   "<key>.<ext>.bad" (one, the newest) when the key is next saved, then replaced. What is
//   not a regular file at a key's name (a FIFO, a device, a directory, a link) is logged once
//   and never written over.
// - The data folder is locked (FolderLock) by the first copy of the game to use it. A copy
//   without the lock keeps its saves in memory and tries the lock again at each level's end;
//   once it has it, everything it holds is written in one batch.
class SaveStore {
 public:
  // Called by SaveSystem on the main thread.
  static void Put(std::string_view name, const std::string& extension, const uint8_t* data, size_t size);
  static SaveFileRead Get(std::string_view name, const std::string& extension, std::vector<uint8_t>& bytes);
  // The bytes the last Get read from the key's file are not a valid value of its type.
  static void MarkMalformed(std::string_view name, const std::string& extension);

  // Blocks until everything saved so far is on disk or has failed (a clean exit, tests), then
  // hands the folder to the platform's own storage if it has one (the browser's IndexedDB).
  static void Flush();
  // A level's end: tries the lock again if another copy had it, and starts everything saved
  // (and every failed write) on its way to storage now, without waiting for it.
  static void PushNow();
  // Flush, then let go of the data folder and its lock.
  static void Close();

  // The browser's copy of the data folder to its lasting storage, run by Flush, PushNow and
  // the end of every batch.
  static void SetPersistHook(void (*hook)());

  // False while this copy does not hold the data folder's lock.
  static bool CanSave();
  static SaveStatus Status();

  // The keys a journal may name ("<key>.vexil", each once, at most this many entries). The
  // game's own (SaveKeys.h) unless a tool or test saves under others.
  static void SetKeys(std::vector<std::string> keys);

  // On by default where there are threads. Off, every save is written before Save returns
  // (tools, and tests that delete their folders at will).
  static void SetBackgroundWriter(bool on);

  // For tests that stop the writer at a chosen moment: called by the writer, on its own
  // thread, before the files of a batch (with their number) and after each file of a batch is
  // in place (with the number done and in the batch).
  static void SetBeforeFilesHook(void (*hook)(size_t total));
  static void SetAfterFileHook(void (*hook)(size_t done, size_t total));

  // While one is alive, saves are held back from the writer, which then takes them all in
  // one batch: a purchase's balance and level land together or not at all.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
};

}  // namespace game
