#pragma once

#include <cstddef>
#include <string_view>

#include "common/document_lines.h"
#include "common/pass_observer.h"
#include "common/tag_lists.h"
#include "engine/strip_pass.h"

namespace ombrix {

// The line break that stands for "the input's own": its first line break,
// LF, the POSIX one, when it has none.
inline constexpr std::string_view kInputLineBreak{};

// Runs one strip pass over the lines of `reader` by `setup`, as
// RunStripPass does, and hands each output line and `lineBreak` to
// `write(bytes)`. Returns false
// when the observer stopped the pass before the input's last line, true
// when the pass read the whole input; throws UnclosedElement, after handing
// out every line, when that input left an element of the Drop list open. A template, so that the bytes go
// straight into the caller's buffer: this loop runs once per line of every
// file converted.
template <typename Write>
bool StripStream(LineReader& reader, const TagSetup& setup, PassObserver& observer, std::string_view lineBreak,
                 Write&& write) {
  StripPass pass(setup);
  const auto emit = [&](std::string_view out) {
    // The first output line comes after the first input line, whose break
    // the reader knows by then.
    if (lineBreak.empty()) lineBreak = reader.FirstBreak().empty() ? "\n" : reader.FirstBreak();
    write(out);
    write(lineBreak);
  };
  std::size_t linesDone = 0;
  std::string_view line, out;
  while (reader.Next(line)) {
    if (pass.Feed(line, setup.removeNbsp, out)) emit(out);
    if (!FinishLine(observer, linesDone)) break;
  }
  if (pass.Finish(out)) emit(out);
  // A stop that came after the last line leaves nothing unread: that pass
  // is complete.
  std::string_view rest;
  if (reader.Next(rest)) return false;
  pass.CheckClosed();
  return true;
}

}  // namespace ombrix
