// The harvester over any lines: every name it collects is a name form (no
// lower-case letters, no spaces, "/" or ">"), or the comment marker.
#include <cstdlib>

#include "common/document_lines.h"
#include "common/tag_set.h"
#include "engine/line_preparation.h"
#include "harvest/collect_tags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ombrix::TagSet names;
  ombrix::HarvestPass pass(names);
  std::string scratch;
  for (const auto& line : ombrix::SplitLines({reinterpret_cast<const char*>(data), size}))
    pass.CollectTagsFromLine(ombrix::PrepareLine(line, scratch));
  for (const auto& name : names.Names()) {
    if (name == "<!--") continue;
    for (const char c : name)
      if ((c >= 'a' && c <= 'z') || c == ' ' || c == '/' || c == '>') std::abort();
  }
  return 0;
}
