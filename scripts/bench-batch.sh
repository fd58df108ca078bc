#!/usr/bin/env bash
# Times the window's batch: 200 pages of the example's size (PAGES) picked
# together in "Open HTML", converted by the example's setup through the
# window's own logic under a stand-in window whose Pause sleeps and whose
# event processing is free, as the desktop's are. Given the build folders of
# other trees (each built with its libombrix_ui), it times those too in the
# same run on fresh copies of the same pages and prints each time and its
# ratio to this tree's. Prints figures; asserts nothing.
#   scripts/bench-batch.sh [PAGES] [OTHER_SOURCE:OTHER_BUILD]...
source "$(dirname "$0")/setup-env.sh"
pages=${1:-200}
shift || true
configure "$BUILD"
cmake --build "$BUILD" --target ombrix_ui -j "$JOBS" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/harness.cpp" <<'CPP'
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/fake_window.h"
#include "ui/form1.h"

// The fake window, but Pause waits as the desktop's does.
class TimedWindow : public ombrix::test::FakeWindow {
 public:
  void Pause(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
};

int main(int argc, char** argv) {
  TimedWindow window;
  ombrix::TForm1 form(window, {}, "", ombrix::test::FakeEnvironment());
  form.LoadTagSetup(argv[1]);
  std::vector<std::string> files(argv + 2, argv + argc);
  window.openDialogResults.push_back({true, files});
  const auto start = std::chrono::steady_clock::now();
  form.Click(ombrix::MenuId::OpenHTML1);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.3f %s\n", took.count(), window.labels[ombrix::Label::Outcome].c_str());
  return 0;
}
CPP

# Builds the harness against a tree's sources and build folder.
harness() {  # harness SOURCE BUILD OUT
  local src=$1 build=$2 out=$3
  g++ -std=c++20 -O2 -I "$src/tests" -I "$build/layers/ui" -I "$build/generated" \
    "$work/harness.cpp" "$src/tests/support/fake_window.cpp" \
    "$build/libombrix_ui.a" "$build/libombrix_conversion.a" "$build/libombrix_harvest.a" \
    "$build/libombrix_setup.a" "$build/libombrix_engine.a" "$build/libombrix_common.a" \
    -lpthread -o "$out"
}

trees=("$ROOT:$BUILD" "$@")
for i in "${!trees[@]}"; do harness "${trees[$i]%%:*}" "${trees[$i]#*:}" "$work/harness$i"; done

mkdir "$work/pages"
for ((i = 0; i < pages; i++)); do
  sed "s/Weekly Specials/Weekly Specials $i/" "$ROOT/examples/legacy.html" >"$work/pages/page$i.html"
done
echo "batch of $pages pages of $(stat -c %s "$ROOT/examples/legacy.html") bytes"
base=""
for i in "${!trees[@]}"; do
  rm -rf "$work/run" && cp -r "$work/pages" "$work/run"
  read -r seconds outcome < <("$work/harness$i" "$ROOT/examples/legacy.tag" "$work"/run/page*.html)
  [[ -n $base ]] || base=$seconds
  printf '%-40s %8.3f s  x%.2f  (%s)\n' "${trees[$i]%%:*}" "$seconds" \
    "$(awk -v a="$seconds" -v b="$base" 'BEGIN { print a / b }')" "$outcome"
done
