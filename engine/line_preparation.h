#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrix {

// Prepares a document line for scanning: every "<!--" becomes "<!-- ", then
// every "-->" becomes " -->", then each run of spaces shrinks to one space.
// The strip pass and the harvester both scan prepared lines. Returns `line`
// itself when nothing changes, else a view of `scratch`.
std::string_view PrepareLine(std::string_view line, std::string& scratch);

// Room PrepareLineTo needs for a line of `size` bytes.
constexpr std::size_t PreparedCapacity(std::size_t size) { return size + size / 3 + 2; }

// Writes the prepared line to `out`, which holds PreparedCapacity bytes, and
// returns its length.
std::size_t PrepareLineTo(std::string_view line, char* out);

}  // namespace ombrix
