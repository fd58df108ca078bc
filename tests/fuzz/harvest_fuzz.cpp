// The harvester over any lines, prepared by the engine, checked after every
// line against the plain position-by-position scan over the lines prepared
// by the naive rendering: the same prepared text, open tag and comment, and
// in the end the same names.
#include <cstdlib>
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
  return 0;
}
