// ombrix-strip: the strip pass as a command-line filter, checker and
// in-place converter.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <variant>

#include "app/strip_files.h"
#include "app/strip_options.h"
#include "app/strip_records.h"
#include "app/strip_report.h"
#include "app/strip_run.h"
#include "app/strip_setup.h"
#include "app/strip_signals.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/quoted_name.h"

namespace {
using namespace ombrix::strip;

// Unlike the window, which skips a missing setup silently, the user named
// this file: one that is missing or no regular file is a usage error. Returns
// 0, or the exit status.
int CheckSetupOperand(const std::string& file) {
  struct stat st {};
  std::string reason;
  if (::stat(file.c_str(), &st) != 0)
    reason = errno == ENOENT ? "tag setup file does not exist" : ombrix::ErrnoText(errno);
  else if (!S_ISREG(st.st_mode))
    reason = ombrix::NotRegularText(st.st_mode);
  if (reason.empty()) return 0;
  std::cerr << "ombrix-strip: " << ombrix::QuotedName(file) << ": " << reason << '\n';
  return 2;
}

int Run(int argc, char** argv, bool& check) {
  auto parsed = ParseOptions(argc, argv, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  Options& opt = std::get<Options>(parsed);
  check = opt.check;
  // With --check any failure means a file could not be checked.
  const int failure = opt.check ? kCheckTrouble : 1;
  if (opt.setup)
    if (const int status = CheckSetupOperand(*opt.setup)) return status;
  if (opt.files.empty() && !opt.filesFrom) {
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
    if (!BuildTagSetup(opt, setup, report)) return failure;
    setup.removeNbsp = opt.nbsp;
    bool failed = false;
    if (opt.filesFrom) opt.files = ReadFileList(*opt.filesFrom, report, failed);
    int status = 0;
    if (opt.records != RecordFormat::None) {
      status = StripRecords(opt, setup, report);
    } else {
      FileWalk walk(opt, report, failed);
      status = StripFiles(opt, setup, walk, report);
    }
    report.Summary();
    return failed ? std::max(status, failure) : status;
  } catch (const std::exception& e) {  // memory ran out beyond any one file
    report.Failed(ombrix::Reason({}, e));
    return failure;
  }
}

// Checks at exit that all text written to standard output through the
// stream (help, version, --check's list) reached it, as GNU's close_stdout
// does: a full disk must not pass for success. Returns the exit status.
int CloseStandardOutput(int status, int failure) {
  std::cout.flush();
  bool failed = std::cout.bad() || std::ferror(stdout);
  int err = 0;
  if (std::fflush(stdout) != 0) {
    failed = true;
    err = errno;
  }
  errno = 0;
  // A standard output closed before the start (EBADF) is no error when
  // nothing was written to it.
  if (std::fclose(stdout) != 0 && errno != EBADF) {
    failed = true;
    if (err == 0) err = errno;
  }
  if (!failed) return status;
  std::cerr << "ombrix-strip: write error" << (err != 0 ? ": " + ombrix::ErrnoText(err) : "") << '\n';
  return std::max(status, failure);
}
}  // namespace

int main(int argc, char** argv) {
  // System error texts in the user's language; numbers stay as C writes them.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  bool check = false;
  const int status = Run(argc, argv, check);
  return CloseStandardOutput(status, check ? kCheckTrouble : 1);
}
