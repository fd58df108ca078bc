#include "engine/strip_document.h"

#include "engine/strip_pass.h"

namespace ombrix {

std::size_t RunStripPass(const TagSetup& setup, PassObserver& observer, const LineSource& next, const LineSink& emit) {
  StripPass pass(setup);

  std::size_t n = 0;
  std::string_view line, out;
  bool stopped = false;
  while (next(line)) {
    if (pass.Feed(line, setup.removeNbsp, out)) emit(out);
    if (!FinishLine(observer, n)) {
      stopped = true;
      break;
    }
  }
  if (pass.Finish(out)) emit(out);
  // A stopped pass keeps the lines it did not reach, so it drops nothing
  // that follows; a whole one must not drop the rest of the document.
  if (!stopped) pass.CheckClosed();
  return n;
}

std::vector<std::string> StripLines(const LineSource& next, const TagSetup& setup, PassObserver& observer,
                                    std::size_t* linesRead) {
  std::vector<std::string> output;
  std::size_t read = 0;
  RunStripPass(
      setup, observer,
      [&](std::string_view& line) {
        if (!next(line)) return false;
        ++read;
        return true;
      },
      [&](std::string_view out) { output.emplace_back(out); });
  if (linesRead) *linesRead = read;
  return output;
}

std::vector<std::string> StripLines(const std::vector<std::string>& lines, const TagSetup& setup,
                                    PassObserver& observer, std::size_t* linesRead) {
  return StripLines(LinesOf(lines), setup, observer, linesRead);
}

}  // namespace ombrix
