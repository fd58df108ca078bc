#pragma once

#include <string_view>

#include "common/document_lines.h"
#include "common/pass_observer.h"
#include "common/tag_lists.h"
#include "engine/strip_document.h"

namespace ombrix {

// Runs the strip pass over the lines of `reader` by `setup` and hands each
// output line and `lineBreak` to `write(bytes)`; an empty `lineBreak` is the
// input's own: its first line break, LF when it has none. Returns false when
// the observer stopped the pass before the input's last line, true when the
// pass read the whole input; throws UnclosedElement, after handing out every
// line, when that input left an element of the Drop list open.
template <typename Write>
bool StripStream(LineReader& reader, const TagSetup& setup, PassObserver& observer, std::string_view lineBreak,
                 Write&& write) {
  // Long lines come in pieces, cut within words where no tag ends, so memory
  // stays bounded whatever their length.
  reader.SplitLongLines(kLongLinePiece, true);
  const auto next = [&reader](std::string_view& line, bool& goesOn) {
    const bool got = reader.Next(line);
    goesOn = reader.LineGoesOn();
    return got;
  };
  return RunStripPass(
             setup, observer, next,
             [&](std::string_view out) {
               // The first output line comes after the first input line, whose
               // break the reader knows by then.
               if (lineBreak.empty()) lineBreak = reader.FirstBreak().empty() ? "\n" : reader.FirstBreak();
               write(out);
               write(lineBreak);
             },
             [&](std::string_view part) { write(part); }, true)
      .complete;
}

}  // namespace ombrix
