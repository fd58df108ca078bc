#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tag_set.h"
#include "ui/window.h"

namespace ombrix {

// The window fields a pass shares with the window: the stop flag, which the
// stop question lowers during the yields, and the sorted tag set.
struct PassFields {
  bool& running;
  TagSet& tagSet;
};

// Gives the next document line, or false at the end.
using LineSource = std::function<bool(std::string_view& line)>;
using LineSink = std::function<void(std::string_view line)>;

// Runs one strip pass with the window's Remove and Empty lists over `next`,
// handing the output lines to `emit`: progress after every line, a yield
// after every 100th, and a stop noticed one line after it was given.
// Returns the number of lines read.
std::size_t RunStripPass(Window& window, PassFields fields, const LineSource& next, const LineSink& emit);

// The strip pass over the document in the editor: the editor is disabled
// while it runs and its lines are replaced by `outputLines` at the end.
void StripDocument(Window& window, PassFields fields, std::vector<std::string>& outputLines);

}  // namespace ombrix
