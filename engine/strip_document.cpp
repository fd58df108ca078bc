#include "engine/strip_document.h"

#include "engine/strip_pass.h"

namespace ombrix {

namespace {
// Lowers the stop flag however the pass ends.
struct RunningFlag {
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  bool& flag_;
};
}  // namespace

std::size_t RunStripPass(Window& window, PassFields fields, const LineSource& next, const LineSink& emit) {
  const std::vector<std::string> emptyNames = window.ListItems(TagList::Empty);
  fields.tagSet.Clear();
  for (const auto& name : window.ListItems(TagList::Remove)) fields.tagSet.Add(name);
  StripPass pass(fields.tagSet, emptyNames);
  RunningFlag running(fields.running);

  std::size_t n = 0;
  std::string_view line, out;
  while (next(line)) {
    if (pass.Feed(line, window.NbspChecked(), out)) emit(out);
    // The flag changes only in the yield, so a stop given there lets the
    // next line finish and ends the pass after it.
    if (!fields.running) break;
    ++n;
    if (n % 100 == 0) window.ProcessEvents();
    window.ShowProgress(n);
  }
  if (pass.Finish(out)) emit(out);
  return n;
}

void StripDocument(Window& window, PassFields fields, std::vector<std::string>& outputLines) {
  window.SetEditorEnabled(false);
  outputLines.clear();
  std::size_t index = 0;
  std::string current;
  try {
    RunStripPass(
        window, fields,
        [&](std::string_view& line) {
          if (index >= window.DocumentLineCount()) return false;
          current = window.DocumentLine(index++);
          line = current;
          return true;
        },
        [&](std::string_view out) { outputLines.emplace_back(out); });
  } catch (...) {
    window.SetEditorEnabled(true);
    throw;
  }
  window.SetEditorEnabled(true);
  window.ReplaceDocumentLines(outputLines);
}

}  // namespace ombrix
