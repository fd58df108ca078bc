#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/pass_observer.h"

namespace ombrix::test {

// Records what a pass reported and stops it on request: set `stop`, for
// instance from `onYield`, as the stop question does from a window's yield.
class RecordingObserver : public PassObserver {
 public:
  std::vector<std::size_t> linesDone;  // every LineDone, in order
  int yields = 0;
  std::vector<std::string> statusTexts;
  bool stop = false;
  std::function<void(RecordingObserver&)> onYield;

  void LineDone(std::size_t n) override { linesDone.push_back(n); }
  void YieldPoint() override {
    ++yields;
    if (onYield) onYield(*this);
  }
  bool StopRequested() override { return stop; }
  void StatusText(std::string_view text) override { statusTexts.emplace_back(text); }
};

}  // namespace ombrix::test
