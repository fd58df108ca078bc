// The streamed line reader against the in-memory splitter: both must find
// the same lines in any bytes, whatever the chunk size of the reads.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/document_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::size_t chunk = in.ConsumeIntegralInRange<std::size_t>(1, 64);
  const std::size_t readSize = in.ConsumeIntegralInRange<std::size_t>(1, 64);
  const bool nulEndsText = in.ConsumeBool();
  // Long lines may come in pieces, which must join into the lines.
  const std::size_t pieceLimit = in.ConsumeIntegralInRange<std::size_t>(0, 64);
  const bool inWords = in.ConsumeBool();
  // Whole lines are taken many at once between Next's lines, by a pattern.
  const std::uint8_t bulk = in.ConsumeIntegral<std::uint8_t>();
  const std::string text = in.ConsumeRemainingBytesAsString();

  const std::vector<std::string> whole = ombrix::SplitLines(text, nulEndsText);
  if (!nulEndsText && whole.size() != ombrix::CountLines(text)) std::abort();

  std::size_t at = 0;
  ombrix::LineReader reader(
      [&](char* buf, std::size_t cap) {
        const std::size_t n = std::min({cap, readSize, text.size() - at});
        std::memcpy(buf, text.data() + at, n);
        at += n;
        return n;
      },
      nulEndsText, chunk);
  reader.SplitLongLines(pieceLimit, inWords);
  std::string_view line;
  std::string pieces;
  std::size_t count = 0;
  const auto cutsBefore = [](char c) {
    return c == '<' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  };
  const auto alphanumeric = [&cutsBefore](char c) { return c != '<' && cutsBefore(c); };
  std::string_view lines;
  for (unsigned turn = 0;; ++turn) {
    if ((bulk >> (turn % 8)) & 1 && reader.NextLines(lines)) {
      // Whole lines, each with its break, the bytes around them readable.
      if (!pieces.empty() || lines.empty() || (lines.back() != '\n' && lines.back() != '\r')) std::abort();
      volatile char sink = 0;
      for (const char* k = lines.data() - ombrix::LineReader::kLineLead;
           k != lines.data() + lines.size() + ombrix::LineReader::kLineSlack; ++k)
        sink = *k;
      (void)sink;
      while (ombrix::TakeLine(lines, line)) {
        if (count >= whole.size() || line != whole[count]) std::abort();
        ++count;
      }
      continue;
    }
    if (!reader.Next(line)) break;
    if (!pieces.empty()) {
      // A piece ends at a ">" followed by a "<", a letter or a digit, or
      // between two letters or digits of a word that holds no "<".
      if (line.empty()) std::abort();
      const char last = pieces.back(), next = line.front();
      const bool inWord = alphanumeric(last) && alphanumeric(next);
      if (!((last == '>' && cutsBefore(next)) || (inWords && inWord))) std::abort();
      if (last != '>') {
        const std::size_t wordStart = pieces.find_last_of(" >");
        const std::size_t lt = pieces.rfind('<');
        if (lt != std::string::npos && (wordStart == std::string::npos || lt > wordStart)) std::abort();
      }
    }
    if (reader.LineGoesOn()) {
      if (line.empty()) std::abort();
      pieces += line;
      continue;
    }
    pieces += line;
    if (count >= whole.size() || pieces != whole[count]) std::abort();
    pieces.clear();
    ++count;
  }
  if (count != whole.size()) std::abort();
  // Joined again with the break each line had, nothing but breaks may differ.
  std::string joined;
  for (const auto& l : whole) joined += l;
  std::string plain = nulEndsText ? text.substr(0, text.find('\0')) : text;
  plain.erase(std::remove_if(plain.begin(), plain.end(), [](char c) { return c == '\r' || c == '\n'; }), plain.end());
  if (joined != plain) std::abort();
  return 0;
}
