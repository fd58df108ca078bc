#pragma once

#include <string>
#include <string_view>

#include "common/document_lines.h"
#include "common/error.h"

namespace ombrix {

// "UTF-16" or "UTF-32" when a text that starts with `head` is written in one
// of them, by its byte order mark or, without one, by ASCII characters padded
// with NUL bytes; empty for 8-bit text (ASCII, UTF-8, the code pages). Needs
// the first 4 bytes, fewer only when the text is shorter.
std::string_view WideEncoding(std::string_view head) noexcept;

// A text whose characters take 2 or 4 bytes: splitting it into lines at its
// CR and LF bytes would cut characters in half, so it is refused whole.
// what() is "FILE: UTF-16 text; convert it to UTF-8 first", detail() the
// reason alone.
class WideTextRefused : public Error {
 public:
  WideTextRefused(const std::string& fileName, std::string_view encoding);
};

// `source` as it is, except that its first read throws WideTextRefused
// naming `fileName` when the text is wide text (WideEncoding). Every reader
// of pages goes through here, so no front end strips such a text.
LineReader::Source RefuseWideText(LineReader::Source source, std::string fileName);

}  // namespace ombrix
