#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/document_lines.h"
#include "common/pass_observer.h"
#include "common/tag_lists.h"
#include "engine/pass_loop.h"
#include "engine/strip_pass.h"

namespace ombrix {

// Runs one strip pass over the lines `next` gives by the setup's lists,
// handing each output line to `emit(std::string_view)`. The lists are read
// once, at the start; the "&nbsp;" option before every line, so the owner of
// `setup` may change it at a yield point. Progress goes to `observer`, and a
// stop it asks for after a line ends the pass with that line. A complete
// pass that leaves an element of the Drop list open throws UnclosedElement,
// after handing out every line; a stopped one keeps the lines it did not
// reach, so it drops nothing that follows.
template <typename Observer, typename Next, typename Emit>
PassEnd RunStripPass(const TagSetup& setup, Observer& observer, Next&& next, Emit&& emit) {
  return RunStripPass(
      setup, observer, [&next](std::string_view& line, bool& goesOn) { return goesOn = false, next(line); }, emit,
      [](std::string_view) {});
}

// The same over pieces of lines: `next(std::string_view& text, bool&
// goesOn)` gives a line, or with `goesOn` a piece that the next text goes
// on with; `emitPart(std::string_view)` gets the start of an output line
// that a piece let the pass hand out early, whose rest `emit` gets.
template <typename Observer, typename Next, typename Emit, typename EmitPart>
PassEnd RunStripPass(const TagSetup& setup, Observer& observer, Next&& next, Emit&& emit, EmitPart&& emitPart) {
  StripPass pass(setup);
  std::string_view out;
  // The pieces of a line go to the pass before its end, so the observer
  // sees lines only.
  const auto nextLine = [&](std::string_view& line) {
    bool goesOn = false;
    while (next(line, goesOn)) {
      if (!goesOn) return true;
      if (pass.FeedPiece(line, setup.removeNbsp, out)) emitPart(out);
    }
    return false;
  };
  const PassEnd end = RunLines(observer, nextLine, [&](std::string_view line) {
    if (pass.Feed(line, setup.removeNbsp, out)) emit(out);
  });
  if (pass.Finish(out)) emit(out);
  if (end.complete) pass.CheckClosed();
  return end;
}

// The pass with its output lines gathered in memory. `linesRead`, when
// given, gets how many lines the pass took from `next`: all of them unless
// it was stopped, so a caller can keep the lines a stop left unread.
std::vector<std::string> StripLines(const LineSource& next, const TagSetup& setup, PassObserver& observer,
                                    std::size_t* linesRead = nullptr);
// The same over lines held in memory.
std::vector<std::string> StripLines(const std::vector<std::string>& lines, const TagSetup& setup,
                                    PassObserver& observer, std::size_t* linesRead = nullptr);

}  // namespace ombrix
