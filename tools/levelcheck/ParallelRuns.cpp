#include "tools/levelcheck/ParallelRuns.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace levelcheck {
namespace {

struct Child {
  pid_t pid = -1;
  int fd = -1;
  size_t index = 0;
};

// Everything a child prints into `fd`, until it closes it.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, size_t(n));
  }
  return text;
}

// The result of a child that has ended (its line is already in the pipe, far below a pipe's
// buffer, so the child never waits for the reader).
RunResult Collect(const Child& c, int status) {
  const std::string text = ReadAll(c.fd);
  close(c.fd);
  RunResult r;
  if (!DecodeResult(text, r)) {
    r = RunResult{};
    r.outcome = Outcome::Broken;
    r.error = "the run's process ended without a result (status " + std::to_string(status) + ")";
  }
  return r;
}

// Waits until one of the children ends, whichever it is, and takes its result.
void WaitForOne(std::vector<Child>& running, std::vector<RunResult>& results) {
  int status = 0;
  const pid_t pid = waitpid(-1, &status, 0);
  for (size_t k = 0; k < running.size(); ++k) {
    if (running[k].pid != pid && pid > 0) continue;
    if (pid <= 0) waitpid(running[k].pid, &status, 0);  // no child reported: wait for this one
    results[running[k].index] = Collect(running[k], status);
    running.erase(running.begin() + long(k));
    return;
  }
}

}  // namespace

std::string EncodeResult(const RunResult& r) {
  char line[512];
  std::snprintf(line, sizeof line,
                "%d %a %d %a %d %d %d %a %d %d %d %a %a %a %a %d %a %a %a %d %a %d %a ", int(r.outcome), r.seconds,
                r.kills, double(r.money), r.afterShopping.incomeLevel, r.afterShopping.powerLevel,
                r.afterShopping.widthLevel, double(r.afterShopping.money), r.atEnd.incomeLevel, r.atEnd.powerLevel,
                r.atEnd.widthLevel, double(r.atEnd.money), double(r.prices.income), double(r.prices.power),
                double(r.prices.width), r.leftAtFinish, double(r.closest), double(r.closestAtZ), double(r.speed),
                r.power, double(r.width), r.mostEnemies, double(r.leastSeen));
  std::string out = line;
  auto add = [&out](const std::string& text) {
    for (char ch : text) out += ch == '\n' ? ' ' : ch;
    out += '\n';
  };
  add(r.error);  // the error ends the first line
  add(r.leastSeenMoment);  // the second line
  for (const std::string& p : r.gateProblems) add(p);  // then one line per gate problem
  return out;
}

bool DecodeResult(const std::string& text, RunResult& r) {
  if (text.empty() || text.back() != '\n') return false;  // cut short
  // The figures and the error are the first line; scanning it alone keeps the space before the
  // error from running on into the gate problems' lines.
  const size_t firstEnd = text.find('\n');
  const std::string line = text.substr(0, firstEnd);
  int outcome = 0, used = 0;
  double money = 0, shopMoney = 0, endMoney = 0, pi = 0, pp = 0, pw = 0, closest = 0, closestZ = 0, speed = 0,
         width = 0, leastSeen = 1;
  const int n = std::sscanf(line.c_str(), "%d %la %d %la %d %d %d %la %d %d %d %la %la %la %la %d %la %la %la %d %la %d %la %n",
                            &outcome, &r.seconds, &r.kills, &money, &r.afterShopping.incomeLevel,
                            &r.afterShopping.powerLevel, &r.afterShopping.widthLevel, &shopMoney, &r.atEnd.incomeLevel,
                            &r.atEnd.powerLevel, &r.atEnd.widthLevel, &endMoney, &pi, &pp, &pw, &r.leftAtFinish,
                            &closest, &closestZ, &speed, &r.power, &width, &r.mostEnemies, &leastSeen, &used);
  if (n != 23 || outcome < int(Outcome::Won) || outcome > int(Outcome::Broken)) return false;
  r.outcome = Outcome(outcome);
  r.money = float(money);
  r.afterShopping.money = float(shopMoney);
  r.atEnd.money = float(endMoney);
  r.prices = {float(pi), float(pp), float(pw)};
  r.closest = float(closest);
  r.closestAtZ = float(closestZ);
  r.speed = float(speed);
  r.width = float(width);
  r.leastSeen = float(leastSeen);
  r.error = line.substr(size_t(used));
  const size_t secondEnd = text.find('\n', firstEnd + 1);
  if (secondEnd == std::string::npos) return false;
  r.leastSeenMoment = text.substr(firstEnd + 1, secondEnd - firstEnd - 1);
  r.gateProblems.clear();
  for (size_t start = secondEnd + 1; start < text.size();) {
    const size_t end = text.find('\n', start);
    r.gateProblems.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

std::vector<RunResult> RunAll(const std::vector<std::function<RunResult()>>& work, int jobs) {
  std::vector<RunResult> results(work.size());
  std::vector<Child> running;
  std::fflush(nullptr);  // a child must not print what the parent still holds
  for (size_t i = 0; i < work.size(); ++i) {
    if (jobs <= 1) {
      results[i] = work[i]();
      continue;
    }
    while (int(running.size()) >= jobs) WaitForOne(running, results);
    int fds[2];
    pid_t pid = -1;
    if (pipe(fds) == 0) {
      pid = fork();
      if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
      }
    }
    if (pid == 0) {
      close(fds[0]);
      const std::string line = EncodeResult(work[i]());
      for (size_t sent = 0; sent < line.size();) {
        const ssize_t n = write(fds[1], line.data() + sent, line.size() - sent);
        if (n <= 0) break;
        sent += size_t(n);
      }
      close(fds[1]);
      _exit(0);  // no static destructors or exit handlers of the parent's copy
    }
    if (pid < 0) {
      results[i] = work[i]();
      continue;
    }
    close(fds[1]);
    running.push_back({pid, fds[0], i});
  }
  while (!running.empty()) WaitForOne(running, results);
  return results;
}

}  // namespace levelcheck
