#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "conversion/backup.h"

namespace ombrix::strip {

enum class Verbosity { Quiet, Normal, Verbose };

// What the command line asks of ombrix-strip.
struct Options {
  std::vector<std::string> files;  // "-" is standard input
  bool inPlace = false;
  BackupMode backup = BackupMode::Classic;
  bool allowOwnerChange = false;  // a file whose owner or group cannot be kept is converted anyway
  bool recursive = false;
  std::vector<std::string> includes;  // globs a walk takes instead of the page extensions
  unsigned jobs = 0;                  // 0: one per core
  bool check = false;
  std::string_view lineBreak;  // empty: each input's own
  std::optional<std::string> setup, harvest, saveSetup;
  bool noSetup = false, nbsp = false, count = false;
  std::vector<std::string> remove, empty;
  Verbosity verbosity = Verbosity::Normal;
};

// Reads the command line by the GNU rules (bundled short options, long ones
// abbreviated, "--opt=value" and "--opt value", "--" ends the options).
// Returns the options, or the exit status when there is nothing more to do:
// 0 after --help or --version, written to `out`, 2 after a usage error,
// reported on `err`.
std::variant<Options, int> ParseOptions(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace ombrix::strip
