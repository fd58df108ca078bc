#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

namespace ombrix {

// The number of cores this process may run on.
unsigned AvailableCores();

// Runs `work` on up to `threads` threads at once, the calling thread being
// one of them, and returns when every one has returned; then throws the
// first exception any of them threw. Fewer threads run when the system
// cannot start more.
void RunOnThreads(unsigned threads, const std::function<void()>& work);

// Hands out the numbers 0 to count - 1, in order, to any number of threads.
class JobQueue {
 public:
  explicit JobQueue(std::size_t count) : count_(count) {}

  // The next number, or nothing when all are handed out. `start` runs on it
  // before any later number is handed out, so whatever `start` does happens
  // in the order of the numbers.
  std::optional<std::size_t> Next(const std::function<void(std::size_t)>& start = {});

 private:
  std::mutex mutex_;
  std::size_t next_ = 0;
  const std::size_t count_;
};

// Passes the numbers 0, 1, 2 ... to `report` in order, each as soon as it
// and every one before it are done, whatever order they are done in. It
// holds only the numbers done ahead of their turn, so a stream of any length
// costs what the threads have under way.
class InOrder {
 public:
  explicit InOrder(std::function<void(std::size_t)> report) : report_(std::move(report)) {}
  void Done(std::size_t index);

 private:
  std::mutex mutex_;
  std::set<std::size_t> ahead_;
  std::size_t next_ = 0;
  const std::function<void(std::size_t)> report_;
};

}  // namespace ombrix
