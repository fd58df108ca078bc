// A document stripped with fuzzed Remove, Empty and Drop lists, kept
// attributes and nbsp option, checked line for line against the naive
// rendering of the rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/byte_blocks.h"
#include "common/document_lines.h"
#include "engine/strip_pass.h"
#include "support/reference_strip.h"

namespace {

std::vector<std::string> TakeList(FuzzedDataProvider& in) {
  std::vector<std::string> list(in.ConsumeIntegralInRange<std::size_t>(0, 4));
  for (auto& name : list) name = in.ConsumeRandomLengthString(12);
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  ombrix::TagSetup setup;
  setup.removeNbsp = in.ConsumeBool();
  setup.remove = TakeList(in);
  setup.empty = TakeList(in);
  // Most inputs keep to the three lists, whose scan is the fast one.
  if (in.ConsumeIntegralInRange(0, 3) == 0) {
    setup.drop = TakeList(in);
    for (const auto& tag : TakeList(in)) setup.keepAttributes[tag] = TakeList(in);
  }
  // The size of the pieces long lines are cut into, and of the pending text
  // handed out early, for the same text read through a reader.
  const std::size_t limit = in.ConsumeIntegralInRange<std::size_t>(1, 64);
  const std::size_t handOutAt = in.ConsumeIntegralInRange<std::size_t>(0, 64);
  // Output lines handed out with their breaks, several at once, or each
  // as the pass completes it.
  const bool gather = in.ConsumeBool();
  // Whole lines taken many at once where the pass takes them.
  const bool inBulk = in.ConsumeBool();
  const std::string text = in.ConsumeRemainingBytesAsString();
  const std::vector<std::string> document = ombrix::SplitLines(text);

  // The vector classifier the scans build on agrees with the scalar one.
  for (std::size_t at = 0; at + ombrix::Block64::kSize <= text.size(); at += 13) {
    const ombrix::Block64 fast(text.data() + at);
    const ombrix::ScalarBlock64 slow(text.data() + at);
    for (const char c : {'<', '>', '&', ' ', '-', '\r', '\n', ';', '\x80'})
      if (fast.Eq(c) != slow.Eq(c)) std::abort();
    if (fast.Below(' ') != slow.Below(' ')) std::abort();
  }

  ombrix::StripPass pass(setup);
  std::vector<std::string> out;
  std::string_view line;
  for (const auto& d : document)
    if (pass.Feed(d, setup.removeNbsp, line)) out.emplace_back(line);
  if (pass.Finish(line)) out.emplace_back(line);

  std::string open;
  if (out != ombrix::test::ReferenceStripPass(document, setup, &open) || open != pass.OpenElement()) std::abort();

  // Lines cut into pieces give the bytes of the whole lines, the whole ones
  // scanned where the reader holds them.
  ombrix::LineReader reader(
      [&text, pos = std::size_t{0}](char* buf, std::size_t cap) mutable {
        const std::size_t n = std::min(cap, text.size() - pos);
        std::memcpy(buf, text.data() + pos, n);
        pos += n;
        return n;
      },
      false, 16);
  reader.SplitLongLines(limit, true);
  ombrix::StripPass pieces(setup, handOutAt);
  if (gather) pieces.GatherLines("\n");
  const std::string ending = gather ? "" : "\n";
  std::string joined, whole;
  for (const auto& o : out) whole += o + "\n";
  std::string_view piece;
  for (;;) {
    if (inBulk && pieces.TakesLines() && reader.NextLines(piece)) {
      pieces.FeedLines(piece, setup.removeNbsp, [&](std::string_view bytes) { joined += bytes; });
      continue;
    }
    if (!reader.Next(piece)) break;
    if (reader.LineGoesOn()) {
      if (pieces.FeedPiece(piece, setup.removeNbsp, line)) joined += line;
    } else if (pieces.Feed(piece, setup.removeNbsp, line, &reader)) {  // in place, as a stream is stripped
      joined += std::string(line) + ending;
    }
  }
  if (pieces.Finish(line)) joined += std::string(line) + ending;
  if (joined != whole) std::abort();
  return 0;
}
