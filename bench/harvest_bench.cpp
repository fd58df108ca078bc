#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "harvest/collect_tags.h"
#include "legacy_document.h"
#include "ui/headless_window.h"

namespace {

void BM_CollectTags(benchmark::State& state) {
  static const ombrix::bench::LegacyDocumentFile doc(50u << 20);
  for (auto _ : state) {
    ombrix::HeadlessWindow window;
    bool running = false;
    ombrix::TagSet tagSet;
    ombrix::CollectTags(window, {running, tagSet}, doc.Path());
    benchmark::DoNotOptimize(window.lists);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.Size()));
}
BENCHMARK(BM_CollectTags)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
