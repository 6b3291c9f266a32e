/*
 * Keeps a queue of unfinished jobs and works from its front, calling one job until it returns
 * false or its owner is gone before it starts the next.
 */
#include "engine/core/SlicedWork.h"

#include <chrono>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace eng {

void SlicedWork::Add(Component* owner, std::function<bool()> piece) {
  tasks_.push_back({owner, owner->gameObject().id(), std::move(piece)});
}

bool SlicedWork::RunPiece(const World& world, Task& task) {
  // The owner is not touched before its object is known to be alive.
  if (!world.Resolve(task.ownerId)) return false;
  return task.piece();
}

void SlicedWork::RunSlice(const World& world, double seconds) {
  if (tasks_.empty()) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  size_t done = 0;
  // The clock is read after a piece, so even a budget of zero runs one; an unfinished task is at
  // the front again for the next slice.
  while (done < tasks_.size()) {
    if (!RunPiece(world, tasks_[done])) ++done;
    if (Clock::now() >= end) break;
  }
  tasks_.erase(tasks_.begin(), tasks_.begin() + std::ptrdiff_t(done));
}

void SlicedWork::RunAll(const World& world) {
  for (Task& task : tasks_)
    while (RunPiece(world, task)) {
    }
  tasks_.clear();
}

}  // namespace eng
