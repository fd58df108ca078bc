/*
 * Gathers each line the strip pass hands out into a vector of strings, over lines from a source or
 * held in memory, and optionally reports how many input lines were read.
 */
#include "engine/strip_document.h"

namespace ombrix {

std::vector<std::string> StripLines(const LineSource& next, const TagSetup& setup, PassObserver& observer,
                                    std::size_t* linesRead) {
  std::vector<std::string> output;
  // A throw from the pass, such as UnclosedElement, leaves `linesRead` unset and the gathered
  // lines dropped.
  const PassEnd end = RunStripPass(setup, observer, next, [&](std::string_view out) { output.emplace_back(out); });
  if (linesRead) *linesRead = end.lines;
  return output;
}

std::vector<std::string> StripLines(const std::vector<std::string>& lines, const TagSetup& setup,
                                    PassObserver& observer, std::size_t* linesRead) {
  return StripLines(LinesOf(lines), setup, observer, linesRead);
}

}  // namespace ombrix
