#pragma once

#include <cstddef>
#include <string_view>

#include "common/pass_observer.h"

namespace ombrix {

// How a pass over a stream of lines ended.
struct PassEnd {
  std::size_t lines = 0;  // lines taken from the source, the one a stop came after included
  bool complete = true;   // false when a stop left lines unread
};

// The loop every pass runs, the strip and the harvest alike: takes each line
// from `next` (false at the end), hands it to `take`, then reports it done
// to the observer, whose stop ends the pass with that line. A stop after
// the last line leaves nothing unread, so that pass is complete. A template,
// so that the per-line calls inline into the caller's loop.
// The observer's type may be a final one, whose calls then compile away.
template <typename Observer, typename Next, typename Take>
PassEnd RunLines(Observer& observer, Next&& next, Take&& take) {
  PassEnd end;
  std::size_t done = 0;
  std::string_view line;
  while (next(line)) {
    ++end.lines;
    take(line);
    if (!FinishLine(observer, done)) {
      end.complete = !next(line);
      break;
    }
  }
  return end;
}

}  // namespace ombrix
