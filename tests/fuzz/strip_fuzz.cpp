// A document stripped with fuzzed Remove and Empty lists and nbsp option,
// checked line for line against the naive rendering of the rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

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
  const bool nbsp = in.ConsumeBool();
  const std::vector<std::string> remove = TakeList(in);
  const std::vector<std::string> empty = TakeList(in);
  const std::vector<std::string> document = ombrix::SplitLines(in.ConsumeRemainingBytesAsString());

  ombrix::TagSet removeSet;
  for (const auto& name : remove) removeSet.Add(name);
  ombrix::StripPass pass(removeSet, empty);
  std::vector<std::string> out;
  std::string_view line;
  for (const auto& d : document)
    if (pass.Feed(d, nbsp, line)) out.emplace_back(line);
  if (pass.Finish(line)) out.emplace_back(line);

  if (out != ombrix::test::ReferenceStripPass(document, remove, empty, nbsp)) std::abort();
  return 0;
}
