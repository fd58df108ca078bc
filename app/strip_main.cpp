// ombrix-strip: the strip pass as a command-line filter and in-place converter.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/file_io.h"
#include "common/pass_observer.h"
#include "common/tag_lists.h"
#include "common/tag_set.h"
#include "common/version.h"
#include "conversion/in_place.h"
#include "engine/strip_document.h"
#include "harvest/collect_tags.h"
#include "setup/default_setup.h"
#include "setup/tag_setup.h"

namespace {

constexpr const char* kStdoutFailure = "cannot write to standard output";

constexpr const char* kUsage =
    "Usage: ombrix-strip [OPTIONS] [FILE...]\n"
    "Strip HTML tags by a tag setup.\n"
    "\n"
    "  FILE...            convert each file in place (the old text goes to its backup\n"
    "                     name, e.g. page.html -> page.~tml)\n"
    "  no FILE, or -      read standard input, write the stripped text to standard output\n"
    "  --setup FILE       load the three lists from a tag setup file (--remove and\n"
    "                     --empty then add to them)\n"
    "  --no-setup         do not load the default setup\n"
    "  --remove NAME      add NAME to the Remove list (repeatable; NAME may be empty)\n"
    "  --empty NAME       add NAME to the Empty list (repeatable)\n"
    "  --harvest FILE     empty the three lists, then print the names the harvester\n"
    "                     collects from FILE, one per line, in the Keep list's order\n"
    "  --save-setup FILE  write the lists as they stand after --setup, --harvest,\n"
    "                     --remove and --empty into FILE\n"
    "  --nbsp             remove every \"&nbsp;\"\n"
    "  --lf               end output lines with LF instead of CR LF\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Without --setup or --no-setup, the default setup \"ombrix.tag\" in this program's\n"
    "folder is loaded when it exists. --harvest and --save-setup are actions of their\n"
    "own: without FILE arguments they do not read standard input.\n"
    "\n"
    "Exit status: 0 when every step succeeded, 1 when any failed, 2 for a usage error\n"
    "or a tag setup file that does not exist.\n";

struct Options {
  std::vector<std::string> files;
  std::string_view lineBreak = "\r\n";
  std::vector<std::string> remove, empty;
  std::optional<std::string> setup, harvest, saveSetup;
  bool noSetup = false;
  bool nbsp = false;
};

[[noreturn]] void UsageError(const std::string& message) {
  std::cerr << "ombrix-strip: " << message << "\nTry 'ombrix-strip --help' for more information.\n";
  std::exit(2);
}

void FilterStandardInput(const ombrix::TagSetup& setup, std::string_view lineBreak) {
  ombrix::LineReader reader(ombrix::DescriptorSource(STDIN_FILENO, "cannot read standard input"));
  ombrix::BufferedWriter out(STDOUT_FILENO, kStdoutFailure);
  ombrix::TagSet removeSet;
  ombrix::PassObserver quiet;
  ombrix::RunStripPass(
      setup, removeSet, quiet, [&](std::string_view& line) { return reader.Next(line); },
      [&](std::string_view line) {
        out.Write(line);
        out.Write(lineBreak);
      });
  out.Flush();
}

void Report(const ombrix::Error& e) {
  std::cerr << "ombrix-strip: " << e.what();
  if (!e.detail().empty()) std::cerr << ": " << e.detail();
  std::cerr << '\n';
}

// Builds the three lists in a fixed order, whatever the order of the
// options: the setup, the harvest (which empties the lists first, as the
// window's "&From HTML File" does), then --remove and --empty; then saves
// them. Returns false after reporting a failure.
bool BuildTagSetup(ombrix::TagSetup& setup, const Options& opt) {
  try {
    if (opt.setup)
      setup = ombrix::LoadTagSetup(*opt.setup).value_or(setup);
    else if (!opt.noSetup)
      setup = ombrix::LoadDefaultSetup().value_or(setup);
    if (opt.harvest) {
      setup = {};
      ombrix::TagSet names;
      ombrix::PassObserver quiet;
      ombrix::CollectTags(*opt.harvest, setup, names, quiet);
      // The set is already in the Keep list's order.
      setup.keep = names.Names();
      ombrix::BufferedWriter out(STDOUT_FILENO, kStdoutFailure);
      for (const auto& name : setup.keep) {
        out.Write(name);
        out.Write(opt.lineBreak);
      }
      out.Flush();
    }
    for (const auto& name : opt.remove) ombrix::InsertSorted(setup.remove, name);
    for (const auto& name : opt.empty) ombrix::InsertSorted(setup.empty, name);
    if (opt.saveSetup) ombrix::SaveTagSetup(setup, *opt.saveSetup);
    return true;
  } catch (const ombrix::Error& e) {
    Report(e);
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  bool endOfOptions = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> std::string {
      const std::string prefix = std::string(name) + "=";
      if (arg.rfind(prefix, 0) == 0) return arg.substr(prefix.size());
      if (i + 1 >= argc) UsageError(std::string("option '") + name + "' needs a value");
      return argv[++i];
    };
    auto is = [&](const char* name) { return arg == name || arg.rfind(std::string(name) + "=", 0) == 0; };
    auto once = [&](std::optional<std::string>& slot, const char* name) {
      if (slot) UsageError(std::string("option '") + name + "' given twice");
      slot = value(name);
    };
    if (endOfOptions || arg == "-" || arg.empty() || arg[0] != '-') {
      opt.files.push_back(arg);
    } else if (arg == "--") {
      endOfOptions = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << "ombrix-strip " << ombrix::kVersion << '\n' << ombrix::kVersionNotice;
      return 0;
    } else if (is("--remove")) {
      opt.remove.push_back(value("--remove"));
    } else if (is("--empty")) {
      opt.empty.push_back(value("--empty"));
    } else if (is("--setup")) {
      once(opt.setup, "--setup");
    } else if (arg == "--no-setup") {
      opt.noSetup = true;
    } else if (is("--harvest")) {
      once(opt.harvest, "--harvest");
    } else if (is("--save-setup")) {
      once(opt.saveSetup, "--save-setup");
    } else if (arg == "--nbsp") {
      opt.nbsp = true;
    } else if (arg == "--lf") {
      opt.lineBreak = "\n";
    } else {
      UsageError("unknown option '" + arg + "'");
    }
  }
  if (opt.setup && opt.noSetup) UsageError("options '--setup' and '--no-setup' exclude each other");
  // Unlike the window, which skips a missing setup silently, the user named
  // this file.
  if (opt.setup && !ombrix::FileExists(*opt.setup)) {
    std::cerr << "ombrix-strip: tag setup file '" << *opt.setup << "' does not exist\n";
    return 2;
  }
  if (opt.files.empty() && !opt.harvest && !opt.saveSetup) opt.files.push_back("-");

  ombrix::TagSetup setup;
  if (!BuildTagSetup(setup, opt)) return 1;
  setup.removeNbsp = opt.nbsp;
  ombrix::PassObserver quiet;

  int status = 0;
  for (const auto& file : opt.files) {
    try {
      if (file == "-") {
        FilterStandardInput(setup, opt.lineBreak);
      } else {
        ombrix::InPlaceConversion(file).Run(setup, quiet, opt.lineBreak);
      }
    } catch (const ombrix::Error& e) {
      Report(e);
      status = 1;
    } catch (const std::exception& e) {
      std::cerr << "ombrix-strip: " << file << ": " << e.what() << '\n';
      status = 1;
    }
  }
  return status;
}
