#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "conversion/backup.h"

namespace ombrix::strip {

enum class Verbosity { Quiet, Normal, Verbose };

// --records: how standard input and the operands hold many documents.
enum class RecordFormat {
  None,       // each FILE is one document
  Nul,        // documents separated by NUL bytes
  JsonLines,  // a JSON object a line, the document in one of its string fields
};

// The exit status of a --check that could not read or check every file, so
// that a script can tell it from "some file would change" (1).
inline constexpr int kCheckTrouble = 2;

// What the command line asks of ombrix-strip.
struct Options {
  std::vector<std::string> files;  // "-" is standard input
  bool inPlace = false;
  BackupMode backup = BackupMode::Classic;
  std::string backupSuffix = "~";  // of simple backups
  bool allowOwnerChange = false;   // a file whose owner or group cannot be kept is converted anyway
  bool recursive = false;
  std::vector<std::string> includes;               // globs a walk takes instead of the page extensions
  std::vector<std::string> excludes, excludeDirs;  // globs of names a walk passes by
  std::optional<std::string> filesFrom;            // --files0-from: the FILEs, NUL-separated
  unsigned jobs = 0;                               // 0: one per core
  bool check = false;
  std::optional<std::string> outputDir;  // each stripped file goes below it
  bool nullEnds = false;                 // -Z: names listed end with NUL, unquoted
  bool unbuffered = false;               // -u: every output line is written at once
  std::string_view lineBreak;            // empty: each input's own
  std::optional<std::string> setup, harvest, saveSetup;
  bool noSetup = false, nbsp = false, count = false, attributes = false;
  std::vector<std::string> remove, empty, drop;
  // --keep-attr=TAG:NAME,NAME: a tag and the attributes it keeps, in order.
  std::vector<std::pair<std::string, std::vector<std::string>>> keepAttributes;
  Verbosity verbosity = Verbosity::Normal;
  RecordFormat records = RecordFormat::None;
  std::string jsonField = "html";  // with --records=jsonl: the field stripped
};

// Reads the command line by the GNU rules (bundled short options, long ones
// abbreviated, "--opt=value" and "--opt value", "--" ends the options).
// Returns the options, or the exit status when there is nothing more to do:
// 0 after --help or --version, written to `out`, 2 after a usage error,
// reported on `err`.
std::variant<Options, int> ParseOptions(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace ombrix::strip
