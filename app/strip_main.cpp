// ombrix-strip: the strip pass as a command-line filter, checker and
// in-place converter.
#include <iostream>
#include <variant>

#include "app/strip_files.h"
#include "app/strip_options.h"
#include "app/strip_report.h"
#include "app/strip_run.h"
#include "app/strip_setup.h"
#include "app/strip_signals.h"
#include "common/file_io.h"

int main(int argc, char** argv) {
  using namespace ombrix::strip;
  auto parsed = ParseOptions(argc, argv, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  Options& opt = std::get<Options>(parsed);
  // Unlike the window, which skips a missing setup silently, the user named
  // this file.
  if (opt.setup && !ombrix::FileExists(*opt.setup)) {
    std::cerr << "ombrix-strip: " << *opt.setup << ": tag setup file does not exist\n";
    return 2;
  }
  if (opt.files.empty()) {
    if (opt.inPlace) {
      std::cerr << "ombrix-strip: option '--in-place' needs a FILE\nTry 'ombrix-strip --help' for more information.\n";
      return 2;
    }
    if (!opt.harvest && !opt.saveSetup) opt.files.emplace_back("-");
  }

  CleanUpOnSignals();
  Reporter report(opt.verbosity);
  try {
    ombrix::TagSetup setup;
    if (!BuildTagSetup(opt, setup, report)) return 1;
    setup.removeNbsp = opt.nbsp;
    bool failed = false;
    std::vector<std::size_t> walkedFrom;
    const auto files = ListFiles(opt, report, failed, &walkedFrom);
    const int status = StripFiles(opt, setup, files, report, walkedFrom);
    report.Summary();
    return failed && status == 0 ? 1 : status;
  } catch (const std::exception& e) {  // memory ran out beyond any one file
    report.Failed(Reason({}, e));
    return 1;
  }
}
