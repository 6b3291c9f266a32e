#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/SaveFiles.h"

namespace game {

// The disk side of SaveSystem, shared by every stored type: one slot per key, holding the
// latest bytes saved under it.
//
// - A save never waits on the disk: it copies the bytes into the key's slot and a background
//   writer (desktop and headless) writes the latest value of every changed key, taking in
//   whatever arrived while it wrote. Each file is replaced whole (temporary file, fsync,
//   rename), so it holds its old value or its new one. In the browser there is no thread:
//   the write goes to the in-memory folder at once and the page copies the folder to
//   IndexedDB a few times a second at most.
// - Keys written by the writer in one go land together: a batch of more than one file goes
//   through a journal (SaveJournal.h), replayed by the next start if the game died half way.
//   Saves inside a SaveBatch always reach the writer together.
// - A load of a key whose latest value is not yet on disk gets that value, so what the game
//   reads never depends on how far the writer has got.
// - A save file that exists but cannot be read is logged once and never written over for the
//   rest of the session.
// - The data folder is locked (flock on "saves.lock") by the first copy of the game to use
//   it; a second copy says so in one line and plays without saving.
class SaveStore {
 public:
  // Called by SaveSystem on the main thread.
  static void Put(std::string_view name, const std::string& extension, const uint8_t* data, size_t size);
  static SaveFileRead Get(std::string_view name, const std::string& extension, std::vector<uint8_t>& bytes);

  // Blocks until everything saved so far is on disk (a clean exit, tests), then hands the
  // folder to the platform's own storage if it has one (the browser's IndexedDB copy).
  static void Flush();
  // Starts everything saved on its way to storage now, without waiting for it: a level's end.
  static void PushNow();
  // Flush, then let go of the data folder and its lock.
  static void Close();

  // The browser's copy of the data folder to its lasting storage, run by Flush and PushNow.
  static void SetPersistHook(void (*hook)());

  // False while another copy of the game holds the data folder.
  static bool CanSave();

  // On by default where there are threads. Off, every save is written before Save returns
  // (tools, and tests that delete their folders at will).
  static void SetBackgroundWriter(bool on);

  // For the tests that kill the game at a chosen moment: called by the writer after each file
  // of a batch is in place, with the number of files done and in the batch.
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
