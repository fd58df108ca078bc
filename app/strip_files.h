#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/strip_options.h"
#include "app/strip_report.h"
#include "conversion/conversion_service.h"

namespace ombrix::strip {

// The files a run works on, in order, handed out one at a time: each
// operand as it stands, and with -r, in place of a directory, the files
// below it that a walk takes, in order of their names. The walk goes as the
// files are asked for: it holds the open directories on the way down and
// the names of one directory at each level, never the whole list. A
// symbolic link met on the way is not followed, and each directory is
// opened by its name in the one above it, so a walk never reaches a file
// outside its directory. A directory that cannot be read is reported and
// makes `failed` true. Each file comes with 0 for an operand and, for a
// file the walk found, the length of the operand it was found under: later
// steps follow no link below that.
class FileWalk {
 public:
  FileWalk(const Options& opt, Reporter& report, bool& failed);
  ~FileWalk();
  FileWalk(const FileWalk&) = delete;
  FileWalk& operator=(const FileWalk&) = delete;

  std::optional<BatchFile> Next();
  // The directory `path` and all below it are passed by (an output
  // directory inside a walked one).
  void Skip(const std::string& path);

 private:
  struct Level;
  // Opens the directory `path`, `name` in the level above (or the operand
  // when there is none), and pushes its sorted entries.
  void Enter(const std::string& path, const std::string& name);

  const Options& opt_;
  Reporter& report_;
  bool& failed_;
  std::size_t operand_ = 0;
  std::size_t root_ = 0;  // length of the operand being walked
  std::vector<Level> levels_;
  std::optional<std::pair<unsigned long long, unsigned long long>> skipped_;  // device, inode
};

// All the files a walk hands out, in order.
std::vector<BatchFile> ListFiles(const Options& opt, Reporter& report, bool& failed);

// The names in the file list `list` (- for standard input), each ended by a
// NUL byte, the last one also by the list's end, as find -print0 writes
// them. An empty name is reported with its place ("LIST:N: ...") and makes
// `failed` true; a list that cannot be read throws.
std::vector<std::string> ReadFileList(const std::string& list, Reporter& report, bool& failed);

// Whether a walk takes a file of this name (without folder): one whose name
// matches one of `includes`, or with none, one whose extension is .html,
// .htm, .shtml or .shtm in any case; never a backup nor a helper file left
// by a conversion that was cut short (".ombrix-NAME.PID-N"; a page that
// merely starts with ".ombrix-" is taken like any other).
bool WalkTakes(std::string_view name, const std::vector<std::string>& includes);

// Whether `name` (without folder) matches one of `globs`, as grep's
// --exclude takes them.
bool MatchesAny(std::string_view name, const std::vector<std::string>& globs);

}  // namespace ombrix::strip
