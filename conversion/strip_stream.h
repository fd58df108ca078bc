#pragma once

#include <string_view>
#include <type_traits>

#include "common/document_lines.h"
#include "common/pass_observer.h"
#include "common/tag_lists.h"
#include "engine/pass_loop.h"
#include "engine/strip_pass.h"

namespace ombrix {

// Runs the strip pass over the lines of `reader` by `setup` and hands the
// output lines, each followed by `lineBreak`, to `write(bytes)`: several
// lines at once, about `handOutAt` bytes (0: each line as soon as it is
// complete). An empty `lineBreak` is the input's own: its first line break,
// LF when it has none. Returns false when the observer stopped the pass
// before the input's last line, true when the pass read the whole input;
// throws UnclosedElement, after handing out every line, when that input left
// an element of the Drop list open.
template <typename Observer, typename Write>
bool StripStream(LineReader& reader, const TagSetup& setup, Observer& observer, std::string_view lineBreak,
                 Write&& write, std::size_t handOutAt = 64 * 1024) {
  // Long lines come in pieces, cut within words where no tag ends, so memory
  // stays bounded whatever their length.
  reader.SplitLongLines(kLongLinePiece, true);
  StripPass pass(setup, handOutAt);
  std::string_view out;
  // The pieces of a line go to the pass before its end, so the observer
  // sees lines only.
  const auto next = [&](std::string_view& line) {
    while (reader.Next(line)) {
      if (!reader.LineGoesOn()) return true;
      if (pass.FeedPiece(line, setup.removeNbsp, out)) write(out);
    }
    return false;
  };
  bool gathering = false;
  const auto take = [&](std::string_view line) {
    // The reader knows the input's first break once it has read a line.
    if (!gathering) {
      if (lineBreak.empty()) lineBreak = reader.FirstBreak().empty() ? "\n" : reader.FirstBreak();
      pass.GatherLines(lineBreak);
      gathering = true;
    }
    if (pass.Feed(line, setup.removeNbsp, out, &reader)) write(out);
  };
  bool complete = true;
  if constexpr (std::is_same_v<Observer, QuietObserver>) {
    // Nobody watches the lines go by, so the lines the reader holds go to
    // the pass all at once wherever it takes them.
    std::string_view line;
    for (;;) {
      if (pass.TakesLines() && reader.NextLines(line)) {
        pass.FeedLines(line, setup.removeNbsp, write);
      } else if (next(line)) {
        take(line);
      } else {
        break;
      }
    }
  } else {
    complete = RunLines(observer, next, take).complete;
  }
  if (pass.Finish(out)) write(out);
  if (complete) pass.CheckClosed();
  return complete;
}

}  // namespace ombrix
