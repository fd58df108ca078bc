#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "common/document_lines.h"
#include "common/file_io.h"
#include "engine/strip_pass.h"
#include "legacy_document.h"

namespace {

using ombrix::bench::kEmptyList;
using ombrix::bench::kRemoveList;

// The strip pass alone over the document's lines, already in memory: the
// engine's own speed, without reading or writing files.
void BM_StripPass(benchmark::State& state) {
  static const ombrix::bench::LegacyDocumentFile doc(50u << 20);
  static const std::vector<std::string> lines = ombrix::ReadFileLines(doc.Path());
  ombrix::TagSetup setup;
  setup.remove.assign(std::begin(kRemoveList), std::end(kRemoveList));
  setup.empty.assign(std::begin(kEmptyList), std::end(kEmptyList));
  std::size_t outBytes = 0;
  for (auto _ : state) {
    ombrix::StripPass pass(setup);
    std::string_view out;
    for (const auto& line : lines)
      if (pass.Feed(line, true, out)) outBytes += out.size();
    if (pass.Finish(out)) outBytes += out.size();
    benchmark::DoNotOptimize(outBytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.Size()));
}
BENCHMARK(BM_StripPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Splitting a file into lines, as every conversion does before the pass.
void BM_ReadLines(benchmark::State& state) {
  static const ombrix::bench::LegacyDocumentFile doc(50u << 20);
  for (auto _ : state) {
    ombrix::InputFile in(doc.Path());
    ombrix::LineReader reader(in.Source());
    std::string_view line;
    std::size_t count = 0;
    while (reader.Next(line)) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.Size()));
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// "ombrix_bench --generate FILE MB" writes the benchmark page for the
// end-to-end script; anything else runs the benchmarks.
int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--generate") {
    std::ofstream out(argv[2], std::ios::binary);
    const std::size_t written = ombrix::bench::WriteLegacyDocument(out, std::stoull(argv[3]) << 20);
    std::cout << written << '\n';
    return out ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
