// The harvester over any text, checked against the plain position-by-
// position scan over the lines prepared by the naive rendering: line by
// line the same open tag and comment, and in the end the same names and
// counts; the engine's line preparation against the naive one too. Then
// the same text read in blocks cut where the first byte says, and in
// pieces of lines, finds the same names and counts.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "common/document_lines.h"
#include "common/tag_set.h"
#include "engine/line_preparation.h"
#include "harvest/collect_tags.h"
#include "support/reference_harvest.h"
#include "support/reference_strip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ombrix::TagCounts counts;
  ombrix::AttributeCounts attributes;
  ombrix::HarvestPass pass({}, &counts, &attributes);
  ombrix::test::PlainHarvestScan plain;
  std::string scratch;
  for (const auto& raw : ombrix::SplitLines({reinterpret_cast<const char*>(data), size})) {
    const std::string expected = ombrix::test::ReferencePrepareLine(raw);
    if (ombrix::PrepareLine(raw, scratch) != expected) std::abort();
    pass.CollectTagsFromLine(raw);
    plain.Line(expected);
    if (std::tie(pass.InTag, pass.InComment, pass.TagName) != std::tie(plain.inTag, plain.inComment, plain.tagName) ||
        pass.PendingName() != plain.PendingName())
      std::abort();
  }
  if (pass.Found().Names() != plain.names.Names() || counts != plain.counts || attributes != plain.attributes)
    std::abort();

  // Blocks of 1 to 64 bytes (a NUL ends the text read so).
  if (std::memchr(data, '\0', size)) return 0;
  const std::size_t block = size == 0 ? 1 : 1 + data[0] % 64;
  ombrix::TagCounts streamCounts;
  const auto names = ombrix::HarvestStream(
      [&, pos = std::size_t{0}](char* buf, std::size_t cap) mutable {
        const std::size_t n = std::min({cap, block, size - pos});
        std::memcpy(buf, data + pos, n);
        pos += n;
        return n;
      },
      ombrix::TagSetup{}, &streamCounts);
  if (names != pass.Found().Names() || streamCounts != counts) std::abort();

  // Lines cut into pieces, the size of which the first byte gives, find the
  // same names.
  const std::string text(reinterpret_cast<const char*>(data), size);
  ombrix::LineReader reader(
      [&text, pos = std::size_t{0}](char* buf, std::size_t cap) mutable {
        const std::size_t n = std::min(cap, text.size() - pos);
        std::memcpy(buf, text.data() + pos, n);
        pos += n;
        return n;
      },
      false, 16);
  reader.SplitLongLines(size == 0 ? 1 : 1 + data[0] % 64);
  ombrix::PassObserver quiet;
  if (ombrix::CollectTags(reader, ombrix::TagSetup{}, quiet) != pass.Found().Names()) std::abort();
  return 0;
}
