// The harvester over any lines, prepared by the engine, checked after every
// line against the plain position-by-position scan over the lines prepared
// by the naive rendering: the same prepared text, open tag and comment, and
// in the end the same names.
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
  ombrix::HarvestPass pass;
  ombrix::test::PlainHarvestScan plain;
  std::string scratch;
  for (const auto& raw : ombrix::SplitLines({reinterpret_cast<const char*>(data), size})) {
    const std::string_view line = ombrix::PrepareLine(raw, scratch);
    const std::string expected = ombrix::test::ReferencePrepareLine(raw);
    if (line != expected) std::abort();
    pass.CollectTagsFromLine(line);
    plain.Line(expected);
    if (std::tie(pass.InTag, pass.InComment, pass.TagName, pass.RawTag) !=
        std::tie(plain.inTag, plain.inComment, plain.tagName, plain.rawTag))
      std::abort();
  }
  if (pass.Found().Names() != plain.names.Names()) std::abort();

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
