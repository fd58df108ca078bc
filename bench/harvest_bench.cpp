/*
 * Measures CollectTags over a generated page of at least 50 MiB. The page is built once, on first
 * use, and throughput is counted in the page's bytes.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "harvest/collect_tags.h"
#include "legacy_document.h"

namespace {

void BM_CollectTags(benchmark::State& state) {
  static const ombrix::bench::LegacyDocumentFile doc(50u << 20);
  for (auto _ : state) {
    ombrix::PassObserver quiet;
    const auto names = ombrix::CollectTags(doc.Path(), ombrix::TagSetup{}, quiet);
    benchmark::DoNotOptimize(names);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.Size()));
}
BENCHMARK(BM_CollectTags)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
