/*
 * Runs an owner's Work either on a thread started at the first need or at once on the caller's
 * thread; WriteOnce is the step both ways share. m_ guards the work and the flags, while
 * notesMutex_ guards only the pending log lines, so Note does not need m_.
 */
#include "engine/storage/BackgroundWriter.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace eng {
namespace {
// Several error lines at once, each with a path in it.
constexpr size_t kNoteBytes = 4096;
}  // namespace

BackgroundWriter::BackgroundWriter(Work& work) : work_(work) {
  notes_.reserve(kNoteBytes);
  logging_.reserve(kNoteBytes);
}

BackgroundWriter::~BackgroundWriter() {
  // Joins the thread first, so the writer can add no note after the last ones are printed.
  Stop();
  // The engine log may already be gone at exit: last lines go straight to stderr.
  std::lock_guard<std::mutex> lk(notesMutex_);
  if (!notes_.empty()) std::fprintf(stderr, "%s", notes_.c_str());
}

void BackgroundWriter::Wake() {
  std::unique_lock<std::mutex> lk(m_);
  if (!threaded_) {
    while (work_.HasWork()) WriteOnce(lk);
    return;
  }
  if (!work_.HasWork()) return;
  StartThread();
  // Unlocked before the notify, so the woken thread does not run straight into a held lock.
  lk.unlock();
  wake_.notify_one();
}

void BackgroundWriter::Drain() {
  std::unique_lock<std::mutex> lk(m_);
  if (!threaded_) {
    while (work_.HasWork()) WriteOnce(lk);
    return;
  }
  if (work_.HasWork()) StartThread();
  if (!thread_.joinable()) return;
  wake_.notify_one();
  written_.wait(lk, [this] { return !Busy(); });
}

void BackgroundWriter::SetThreaded(bool on) {
  on = on && kThreadsAvailable;
  Drain();
  if (on == threaded_) return;
  Stop();
  threaded_ = on;
}

void BackgroundWriter::Stop() {
  Drain();
  {
    // Set under the lock, so Run cannot miss it between testing its condition and going to sleep.
    std::lock_guard<std::mutex> lk(m_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::StartThread() {
  if (thread_.joinable()) return;
  // Clears what an earlier Stop left; otherwise the new thread would end as soon as it ran out of
  // work.
  stop_ = false;
  // The thread takes the lock only once it runs.
  thread_ = std::thread([this] { Run(); });
}

void BackgroundWriter::Run() {
  std::unique_lock<std::mutex> lk(m_);
  for (;;) {
    wake_.wait(lk, [this] { return stop_ || work_.HasWork(); });
    if (work_.HasWork()) {
      WriteOnce(lk);
      continue;
    }
    return;  // stopping, and nothing is left
  }
}

void BackgroundWriter::WriteOnce(std::unique_lock<std::mutex>& lk) {
  work_.Take();
  // Set before the lock is released: Take may have emptied the queue, and without this flag Drain
  // could return in the middle of a write.
  writing_ = true;
  lk.unlock();
  work_.Write();
  lk.lock();
  work_.Written();
  writing_ = false;
  written_.notify_all();
}

void BackgroundWriter::Note(std::string_view line) {
  std::lock_guard<std::mutex> lk(notesMutex_);
  notes_.append(line);
  notes_ += '\n';
  hasNotes_.store(true, std::memory_order_release);
}

void BackgroundWriter::LogNotes() {
  if (!hasNotes_.load(std::memory_order_acquire)) return;
  {
    // Only the swap needs the lock, so a slow Log call does not hold up Note.
    std::lock_guard<std::mutex> lk(notesMutex_);
    logging_.swap(notes_);  // both keep their room
    hasNotes_.store(false, std::memory_order_relaxed);
  }
  for (size_t at = 0; at < logging_.size();) {
    const size_t end = logging_.find('\n', at);
    Log(std::string_view(logging_).substr(at, end - at));
    at = end + 1;
  }
  logging_.clear();
}

}  // namespace eng
