#pragma once

#include <string>
#include <string_view>

namespace ombrix {

// Prepares a document line for scanning: every "<!--" becomes "<!-- ", then
// every "-->" becomes " -->", then each run of spaces shrinks to one space.
// The harvester scans prepared lines; the strip pass prepares its lines as
// it scans them. Returns `line` itself when nothing changes, else a view of
// `scratch`.
std::string_view PrepareLine(std::string_view line, std::string& scratch);

}  // namespace ombrix
