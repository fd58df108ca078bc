#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/document_lines.h"
#include "common/pass_observer.h"
#include "common/tag_lists.h"

namespace ombrix {

using LineSink = std::function<void(std::string_view line)>;

// Runs one strip pass over `next` by the setup's Remove and Empty lists,
// handing the output lines to `emit`. The lists are read
// once, at the start; the "&nbsp;" option before every line, so the owner of
// `setup` may change it at a yield point. Progress goes to `observer`, and a
// stop it asks for after a line ends the pass with that line. Returns the
// number of lines counted as done. A pass that read every line with an
// element of the Drop list still open throws UnclosedElement.
std::size_t RunStripPass(const TagSetup& setup, PassObserver& observer, const LineSource& next, const LineSink& emit);

// The pass with its output lines gathered in memory. `linesRead`, when
// given, gets how many lines the pass took from `next`: all of them unless
// it was stopped, so a caller can keep the lines a stop left unread.
std::vector<std::string> StripLines(const LineSource& next, const TagSetup& setup, PassObserver& observer,
                                    std::size_t* linesRead = nullptr);
// The same over lines held in memory.
std::vector<std::string> StripLines(const std::vector<std::string>& lines, const TagSetup& setup,
                                    PassObserver& observer, std::size_t* linesRead = nullptr);

}  // namespace ombrix
