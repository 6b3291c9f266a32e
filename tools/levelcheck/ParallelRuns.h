#pragma once
#include <functional>
#include <vector>

#include "tools/levelcheck/LevelRun.h"

namespace levelcheck {

// Runs each job in a child process of its own, at most `jobs` at once, and returns their
// results in the order given. The game keeps its managers in statics, so two runs cannot share
// a process; a child starts from a copy of this one and sends its result back through a pipe.
// With `jobs` <= 1, or where a child cannot be made, the jobs run here, one after the other.
std::vector<RunResult> RunAll(const std::vector<std::function<RunResult()>>& work, int jobs);

// A result as text and back (what a child sends): a line of its figures and its error, a line
// of the moment the runner was least in sight, then a line per gate problem; false for text
// that is not one.
std::string EncodeResult(const RunResult& r);
bool DecodeResult(const std::string& text, RunResult& r);

}  // namespace levelcheck
