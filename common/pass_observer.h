#pragma once

#include <cstddef>
#include <string_view>

namespace ombrix {

// What a long pass (a strip pass, a harvest) tells whoever runs it, and the
// one thing it asks: whether to stop. The defaults do nothing and never stop,
// so a plain PassObserver runs a pass quietly. A pass calls its observer on
// its own thread only; several passes on several threads need an observer each
// or one without state.
class PassObserver {
 public:
  virtual ~PassObserver() = default;

  // After every line, with the number of lines done so far.
  virtual void LineDone(std::size_t /*linesDone*/) {}
  // After every 100th line, before its LineDone: where a window lets its
  // pending events in, and with them a request to stop.
  virtual void YieldPoint() {}
  // Asked once per line, after the line's work: true makes that line the last.
  virtual bool StopRequested() { return false; }
  // A text about the pass as a whole, such as the harvester's line count.
  virtual void StatusText(std::string_view /*text*/) {}
};

// An observer that is nothing more: a pass that knows its observer is one
// calls it not at all, which matters for a pass that costs a few
// nanoseconds a line.
class QuietObserver final : public PassObserver {};

inline constexpr std::size_t kLinesPerYield = 100;

// Reports a line whose work is done and counts it. Returns false, without
// counting, when the observer asks the pass to end with this line.
template <typename Observer>
inline bool FinishLine(Observer& observer, std::size_t& linesDone) {
  if (observer.StopRequested()) return false;
  ++linesDone;
  if (linesDone % kLinesPerYield == 0) observer.YieldPoint();
  observer.LineDone(linesDone);
  return true;
}

}  // namespace ombrix
