// A document stripped with fuzzed Remove, Empty and Drop lists, kept
// attributes and nbsp option, checked line for line against the naive
// rendering of the rules.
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
  ombrix::TagSetup setup;
  setup.removeNbsp = in.ConsumeBool();
  setup.remove = TakeList(in);
  setup.empty = TakeList(in);
  // Most inputs keep to the three lists, whose scan is the fast one.
  if (in.ConsumeIntegralInRange(0, 3) == 0) {
    setup.drop = TakeList(in);
    for (const auto& tag : TakeList(in)) setup.keepAttributes[tag] = TakeList(in);
  }
  const std::vector<std::string> document = ombrix::SplitLines(in.ConsumeRemainingBytesAsString());

  ombrix::StripPass pass(setup);
  std::vector<std::string> out;
  std::string_view line;
  for (const auto& d : document)
    if (pass.Feed(d, setup.removeNbsp, line)) out.emplace_back(line);
  if (pass.Finish(line)) out.emplace_back(line);

  std::string open;
  if (out != ombrix::test::ReferenceStripPass(document, setup, &open) || open != pass.OpenElement()) std::abort();
  return 0;
}
