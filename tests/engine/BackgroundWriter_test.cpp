// The writer thread that saves and analytics share: what is handed over while it writes is
// taken together next time, Drain and Stop leave nothing behind, work held back is not waited
// for, and without a thread the work is done on the caller's.
#include "engine/storage/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace {

using eng::BackgroundWriter;

// Numbers handed over one by one; each write records the numbers it took at once.
class Numbers final : public BackgroundWriter::Work {
 public:
  Numbers() : writer(*this) {}
  ~Numbers() { writer.Stop(); }

  void Add(int n) {
    {
      std::lock_guard<std::mutex> lk(writer.mutex());
      waiting_.push_back(n);
    }
    writer.Wake();
  }
  void HoldBack(bool on) {
    {
      std::lock_guard<std::mutex> lk(writer.mutex());
      heldBack_ = on;
    }
    if (!on) writer.Wake();
  }
  std::vector<std::vector<int>> Writes() {
    std::lock_guard<std::mutex> lk(writer.mutex());
    return writes_;
  }

  std::atomic<bool> gate{true};        // a write waits here while false
  std::atomic<bool> inWrite{false};
  std::thread::id writerThread;

  bool HasWork() const override { return !waiting_.empty() && !heldBack_; }
  void Take() override { taking_.swap(waiting_); }
  void Write() override {
    writerThread = std::this_thread::get_id();
    inWrite = true;
    while (!gate) std::this_thread::yield();
    inWrite = false;
  }
  void Written() override {
    writes_.push_back(taking_);
    taking_.clear();
  }

 private:
  std::vector<int> waiting_, taking_;
  std::vector<std::vector<int>> writes_;
  bool heldBack_ = false;

 public:
  BackgroundWriter writer;  // last: it stops before the lists above go
};

TEST(BackgroundWriter, WhatArrivesDuringAWriteIsTakenTogetherAndDrainWaitsForAll) {
  Numbers w;
  w.gate = false;
  w.Add(1);
  while (!w.inWrite) std::this_thread::yield();
  for (int n = 2; n <= 5; ++n) w.Add(n);  // the writer is held inside the write of 1
  w.gate = true;
  w.writer.Drain();
  EXPECT_EQ(w.Writes(), (std::vector<std::vector<int>>{{1}, {2, 3, 4, 5}}));
  EXPECT_NE(w.writerThread, std::this_thread::get_id());
}

TEST(BackgroundWriter, StopWritesWhatWaitsAndALaterWakeStartsAgain) {
  Numbers w;
  w.gate = false;
  w.Add(1);
  while (!w.inWrite) std::this_thread::yield();
  w.Add(2);
  w.gate = true;
  w.writer.Stop();
  EXPECT_EQ(w.Writes(), (std::vector<std::vector<int>>{{1}, {2}}));
  w.Add(3);
  w.writer.Drain();
  EXPECT_EQ(w.Writes().size(), 3u);
}

// Held back (a purchase still being made) is not waiting to be written: Drain returns rather
// than wait for the end of the batch, and the release writes it.
TEST(BackgroundWriter, WorkHeldBackIsNotWaitedFor) {
  for (const bool threaded : {true, false}) {
    SCOPED_TRACE(threaded ? "threaded" : "without a thread");
    Numbers w;
    w.writer.SetThreaded(threaded);
    w.HoldBack(true);
    w.Add(1);
    w.Add(2);
    w.writer.Drain();
    EXPECT_TRUE(w.Writes().empty());
    w.HoldBack(false);
    w.writer.Drain();
    EXPECT_EQ(w.Writes(), (std::vector<std::vector<int>>{{1, 2}}));
  }
}

TEST(BackgroundWriter, WithoutAThreadTheWorkIsDoneBeforeWakeReturns) {
  Numbers w;
  w.Add(1);
  w.writer.Drain();
  w.writer.SetThreaded(false);  // ends the thread the first number started
  EXPECT_FALSE(w.writer.threaded());
  w.Add(2);
  EXPECT_EQ(w.Writes(), (std::vector<std::vector<int>>{{1}, {2}})) << "no Drain needed";
  EXPECT_EQ(w.writerThread, std::this_thread::get_id());
}

// The writer's lines reach the log only when the main thread asks, each a line of its own.
TEST(BackgroundWriter, NotesReachTheLogOnlyFromLogNotes) {
  eng::SetLogEcho(false);
  eng::ClearLog();
  Numbers w;
  std::thread other([&] {
    w.writer.Note("analytics: cannot write a");
    w.writer.Note("analytics: cannot write b");
  });
  other.join();
  EXPECT_TRUE(eng::LogLines().empty());
  w.writer.LogNotes();
  EXPECT_EQ(eng::LogLines(), (std::vector<std::string>{"analytics: cannot write a", "analytics: cannot write b"}));
  w.writer.LogNotes();
  EXPECT_EQ(eng::LogLines().size(), 2u) << "given once";
}

}  // namespace
