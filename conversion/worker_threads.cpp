#include "conversion/worker_threads.h"

#include <sched.h>

#include <exception>
#include <thread>
#include <vector>

namespace ombrix {

unsigned AvailableCores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

void RunOnThreads(unsigned threads, const std::function<void()>& work) {
  // An exception must not leave a thread (that would abort the program):
  // the first one is kept and thrown again here once all have ended.
  std::exception_ptr first;
  std::mutex firstMutex;
  const auto guarded = [&] {
    try {
      work();
    } catch (...) {
      std::lock_guard lock(firstMutex);
      if (!first) first = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  try {
    helpers.reserve(threads);
    for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(guarded);
  } catch (...) {
    // The threads that did start, and this one, do the work.
  }
  guarded();
  for (auto& helper : helpers) helper.join();
  if (first) std::rethrow_exception(first);
}

std::optional<std::size_t> JobQueue::Next(const std::function<void(std::size_t)>& start) {
  std::lock_guard lock(mutex_);
  if (next_ == count_) return std::nullopt;
  if (start) start(next_);
  return next_++;
}

void InOrder::Done(std::size_t index) {
  std::lock_guard lock(mutex_);
  if (index != next_) {
    ahead_.insert(index);
    return;
  }
  report_(next_++);
  while (!ahead_.empty() && *ahead_.begin() == next_) {
    ahead_.erase(ahead_.begin());
    report_(next_++);
  }
}

}  // namespace ombrix
