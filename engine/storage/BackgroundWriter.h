#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace eng {

// One thread that writes what the main thread hands it, so the main thread never waits on the
// disk. Its owner keeps what waits to be written (guarded by mutex()) and says, through Work,
// whether there is any, how to take it and how to write it; the writer takes everything that
// has gathered at once, writes it with the lock released, and goes back for more.
//
// The browser build has no threads: there the work runs at once on the caller's thread, into
// the in-memory folder, which costs no wait either.
class BackgroundWriter {
 public:
#if defined(__EMSCRIPTEN__)
  static constexpr bool kThreadsAvailable = false;
#else
  static constexpr bool kThreadsAvailable = true;
#endif

  class Work {
   public:
    virtual bool HasWork() const = 0;  // under the lock
    virtual void Take() = 0;           // under the lock: what waits becomes the writer's
    virtual void Write() = 0;          // the lock released: the slow part
    virtual void Written() = 0;        // under the lock again

   protected:
    ~Work() = default;
  };

  explicit BackgroundWriter(Work& work);
  // Stop(). An owner whose Work is itself calls Stop() in its own destructor, while its Work
  // is still whole.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Guards what HasWork, Take and Written read and change.
  std::mutex& mutex() { return m_; }

  // After the owner has added work (with the lock released): the writer takes it, or, without
  // a thread, it is written now.
  void Wake();
  // Blocks until nothing is waiting and nothing is being written; without a thread, writes
  // what waits now.
  void Drain();
  // With the lock held: waits until `ready` holds, checked again after each write.
  template <class Ready>
  void WaitAfterWrites(std::unique_lock<std::mutex>& lk, Ready ready) {
    written_.wait(lk, ready);
  }

  // On where the build has threads, unless a tool or test turns it off. Drains first; turning
  // it off ends the thread.
  void SetThreaded(bool on);
  bool threaded() const { return threaded_; }

  // Everything waiting is written, then the thread ends (a later Wake starts another).
  void Stop();

  // Lines for the log from the writer's side, given to the log by LogNotes on the main thread
  // (which owns the log). Written into a buffer made once, so a note allocates nothing while
  // the notes since the last LogNotes fit in it.
  void Note(std::string_view line);
  void LogNotes();

 private:
  void StartThread();  // under the lock
  void Run();
  void WriteOnce(std::unique_lock<std::mutex>& lk);  // under the lock, released meanwhile
  bool Busy() const { return writing_ || work_.HasWork(); }  // under the lock

  Work& work_;
  std::mutex m_;
  std::condition_variable wake_, written_;
  bool writing_ = false, stop_ = false;  // under m_
  bool threaded_ = kThreadsAvailable;    // main thread
  std::thread thread_;

  std::mutex notesMutex_;
  std::string notes_, logging_;  // lines ending in '\n'; logging_ is the main thread's own
  std::atomic<bool> hasNotes_{false};
};

}  // namespace eng
