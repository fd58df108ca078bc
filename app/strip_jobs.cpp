/*
 * Runs work on several threads. It counts the usable cores, starts helper threads beside the
 * caller, hands out indices in order through a locked queue, and reports finished indices strictly
 * in index order.
 */
#include "app/strip_jobs.h"

#include <sched.h>

#include <system_error>
#include <thread>

namespace ombrix::strip {

unsigned AvailableCores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

// With 0 or 1 threads only the caller runs work.
void RunOnThreads(unsigned threads, const std::function<void()>& work) {
  std::vector<std::thread> helpers;
  try {
    for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // The threads that did start, and this one, do the work.
  }
  work();
  for (auto& helper : helpers) helper.join();
}

std::optional<std::size_t> JobQueue::Next(const std::function<void(std::size_t)>& start) {
  std::lock_guard lock(mutex_);
  if (next_ == count_) return std::nullopt;
  if (start) start(next_);
  return next_++;
}

// Example: finishing 2 and then 0 reports 0 at once, and 1 and 2 only once 1 is done; report_ runs
// under the lock.
void InOrder::Done(std::size_t index) {
  std::lock_guard lock(mutex_);
  done_[index] = true;
  for (; next_ < done_.size() && done_[next_]; ++next_) report_(next_);
}

}  // namespace ombrix::strip
