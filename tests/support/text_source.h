#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "common/document_lines.h"

namespace ombrix::test {

// A reader's source that hands out `text` `step` bytes at a time, so that
// reads end at every kind of place; `text` must outlive it.
inline LineReader::Source InSteps(const std::string& text, std::size_t step) {
  return [&text, step, pos = std::size_t{0}](char* buf, std::size_t cap) mutable {
    const std::size_t n = std::min({cap, step, text.size() - pos});
    std::memcpy(buf, text.data() + pos, n);
    pos += n;
    return n;
  };
}

}  // namespace ombrix::test
