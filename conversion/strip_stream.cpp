#include "conversion/strip_stream.h"

#include "engine/strip_document.h"

namespace ombrix {

bool StripStream(LineReader& reader, const TagSetup& setup, TagSet& removeSet, PassObserver& observer,
                 std::string_view lineBreak, const ByteSink& write) {
  RunStripPass(
      setup, removeSet, observer, [&](std::string_view& line) { return reader.Next(line); },
      [&](std::string_view line) {
        // The first output line comes after the first input line, whose
        // break the reader knows by then.
        if (lineBreak.empty()) lineBreak = reader.FirstBreak().empty() ? "\r\n" : reader.FirstBreak();
        write(line);
        write(lineBreak);
      });
  // A stop that came after the last line leaves nothing unread: that pass
  // is complete.
  std::string_view rest;
  return !reader.Next(rest);
}

}  // namespace ombrix
