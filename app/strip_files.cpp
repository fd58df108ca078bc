/*
 * Finds the files a strip run works on: a lazy depth-first walk over the operands, a reader for
 * NUL-separated file lists, and the name tests the walk applies. Next takes operands in turn.
 * Under -r a directory operand goes to Enter, which pushes a Level holding the open descriptor and
 * sorted entries. Next then pops entries one by one, descends into subdirectories through openat
 * on the parent's descriptor, and closes each level when its entries run out. WalkTakes and
 * MatchesAny decide which regular files are handed out, and Skip marks one directory, by device
 * and inode, that Enter will refuse to enter.
 */
#include "app/strip_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/error.h"
#include "common/file_io.h"
#include "common/file_names.h"
#include "common/quoted_name.h"
#include "common/text.h"
#include "conversion/backup.h"

namespace ombrix::strip {

namespace {
// A helper's name ends in ".PID-N", which no page's extension is.
bool IsHelperName(std::string_view name) {
  // The prefix alone is not enough: ".ombrix-notes.html" has no ".PID-N" tail after its last dot
  // and is taken as a page.
  if (!name.starts_with(".ombrix-")) return false;
  const std::size_t dot = name.rfind('.');
  const std::string_view tail = name.substr(dot + 1);
  const std::size_t dash = tail.find('-');
  const auto digits = [](std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // dot > 8 demands at least one character between the eight-character prefix and the last dot.
  // Example: ".ombrix-a.html.123-4" gives tail "123-4", digits "123" and "4", so it is a helper;
  // in ".ombrix-.123-4" the dot sits at 8 and the name is not a helper.
  return dot > 8 && dash != std::string_view::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}
}  // namespace

bool MatchesAny(std::string_view name, const std::vector<std::string>& globs) {
  // fnmatch needs a NUL-terminated string. With flags 0 a wildcard also matches a leading dot, and
  // an empty glob list matches nothing.
  const std::string path(name);
  return std::any_of(globs.begin(), globs.end(),
                     [&](const std::string& glob) { return ::fnmatch(glob.c_str(), path.c_str(), 0) == 0; });
}

bool WalkTakes(std::string_view name, const std::vector<std::string>& includes) {
  // Helpers and backups are refused even when an --include glob matches them.
  if (IsHelperName(name) || IsBackupName(name)) return false;
  if (!includes.empty()) return MatchesAny(name, includes);
  constexpr std::string_view kPageExtensions[] = {".html", ".htm", ".shtml", ".shtm"};
  const std::string ext = ExtractFileExt(name);
  return std::any_of(std::begin(kPageExtensions), std::end(kPageExtensions),
                     [&](std::string_view page) { return SameText(ext, page); });
}

struct FileWalk::Level {
  int fd = -1;
  std::string prefix;  // the directory's path, ending in '/'
  // Each entry's name with its d_type, sorted once in Enter and consumed by the index next.
  std::vector<std::pair<std::string, unsigned char>> entries;
  std::size_t next = 0;
};

// Only references are kept, so opt, report and failed must outlive the walk.
FileWalk::FileWalk(const Options& opt, Reporter& report, bool& failed) : opt_(opt), report_(report), failed_(failed) {}

FileWalk::~FileWalk() {
  // Closes the directories still open when a walk is dropped before Next returned nullopt.
  for (const auto& level : levels_) ::close(level.fd);
}

void FileWalk::Enter(const std::string& path, const std::string& name) {
  // Below the operand each directory is opened in its parent by name, no
  // link followed: one swapped for a link after it was listed is refused.
  const int fd = levels_.empty()
                     ? ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                     : ::openat(levels_.back().fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // A failure to open or list a directory is reported against its path and sets the caller's
  // failed flag; the walk goes on with the rest.
  const auto fail = [&](int err) {
    report_.FileFailed(path, Error(Format(kCannotOpenFile, path), ErrnoText(err)));
    failed_ = true;
  };
  if (fd < 0) return fail(errno);
  struct stat st {};
  // A directory whose device and inode match the one given to Skip is closed unlisted, so nothing
  // below it is handed out.
  if (skipped_ && ::fstat(fd, &st) == 0 && st.st_dev == skipped_->first && st.st_ino == skipped_->second) {
    ::close(fd);
    return;
  }
  // fdopendir takes over the descriptor it gets and closedir closes it, so a duplicate is listed
  // and fd stays open for the openat and fstatat calls on the entries.
  const int listed = ::dup(fd);
  DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
  if (!dir) {
    const int err = errno;
    if (listed >= 0) ::close(listed);
    ::close(fd);
    return fail(err);
  }
  Level level{fd, path.ends_with('/') ? path : path + '/', {}, 0};
  // readdir returns null both at the end and on an error; only errno, cleared before each call,
  // tells the two apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (entryName != "." && entryName != "..") level.entries.emplace_back(entryName, entry->d_type);
    errno = 0;
  }
  // A read error still keeps the entries listed so far: the level is pushed and walked.
  if (errno != 0) fail(errno);
  ::closedir(dir);
  // Pairs compare by name bytes first, so "B.html" comes before "a.html".
  std::sort(level.entries.begin(), level.entries.end());
  levels_.push_back(std::move(level));
}

void FileWalk::Skip(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) skipped_.emplace(st.st_dev, st.st_ino);
}

std::optional<BatchFile> FileWalk::Next() {
  for (;;) {
    // With no directory open the next operand is taken, and once all are used the walk is over.
    if (levels_.empty()) {
      if (operand_ == opt_.files.size()) return std::nullopt;
      // Without -r, for "-", for a name stat cannot reach and for anything that is not a
      // directory, the operand itself is returned with root 0; a missing file is left for its
      // conversion to report.
      const std::string& operand = opt_.files[operand_++];
      struct stat st {};
      // An operand that names a directory through a link is walked: the
      // user named it.
      if (!opt_.recursive || operand == "-" || ::stat(operand.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return BatchFile{operand, 0};
      // Files found under this operand carry its length: 4 for "site" marks where the part below
      // the operand starts in "site/a/b.html".
      root_ = operand.size();
      Enter(operand, operand);
      continue;
    }
    Level& level = levels_.back();
    // An exhausted level is closed and popped, and the loop resumes the parent's entries.
    if (level.next == level.entries.size()) {
      ::close(level.fd);
      levels_.pop_back();
      continue;
    }
    auto& [name, type] = level.entries[level.next++];
    // Where d_type is unknown, fstatat without following links settles it. An entry that vanished
    // is passed by, and anything that is neither a directory nor a regular file is marked as a
    // link, so it is never taken or entered.
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(level.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
    }
    std::string path = level.prefix + name;
    if (type == DT_DIR) {
      // --exclude-dir globs test the directory's own name, never its path, and --include does not
      // apply to directories.
      if (!MatchesAny(name, opt_.excludeDirs)) Enter(path, name);
    } else if (type == DT_REG && WalkTakes(name, opt_.includes) && !MatchesAny(name, opt_.excludes)) {
      std::string().swap(name);  // handed out: no longer needed here
      return BatchFile{std::move(path), root_};
    }
  }
}

std::vector<BatchFile> ListFiles(const Options& opt, Reporter& report, bool& failed) {
  // Walks to the end, so unlike calling Next one file at a time, this holds the whole list at
  // once.
  FileWalk walk(opt, report, failed);
  std::vector<BatchFile> files;
  while (auto file = walk.Next()) files.push_back(std::move(*file));
  return files;
}

std::vector<std::string> ReadFileList(const std::string& list, Reporter& report, bool& failed) {
  const bool standardInput = list == "-";
  // Standard input is read through its descriptor and never closed here.
  const int fd = standardInput ? STDIN_FILENO : ::open(list.c_str(), O_RDONLY | O_CLOEXEC);
  const std::string where = standardInput ? "standard input" : QuotedName(list);
  if (fd < 0) throw Error("cannot open " + where + " for reading", ErrnoText(errno));
  std::vector<std::string> names;
  std::string name;
  std::size_t entry = 0;
  bool ended = true;  // no name begun since the last NUL
  const auto take = [&] {
    ++entry;
    std::string reason;
    if (name.empty())
      reason = "invalid zero-length file name";
    else if (standardInput && name == "-")
      reason = "when reading file names from standard input, no file name of '-' allowed";
    if (reason.empty()) {
      names.push_back(std::move(name));
    } else {
      // Entries are counted from 1, empty ones included, so the empty second name in "a", NUL,
      // NUL, "b" is reported as LIST:2.
      report.Failed(QuotedName(list) + ":" + std::to_string(entry) + ": " + reason);
      report.FileDone({}, FileOutcome::Failed);
      failed = true;
    }
    name.clear();
  };
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read cut short by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      if (!standardInput) ::close(fd);
      throw Error("cannot read " + where, ErrnoText(err));
    }
    if (n == 0) break;
    // A name may span two reads: text after the last NUL stays in name, and the next chunk appends
    // to it.
    for (std::string_view rest(buffer, static_cast<std::size_t>(n)); !rest.empty();) {
      const std::size_t nul = rest.find('\0');
      name.append(rest.substr(0, nul));
      ended = false;
      if (nul == std::string_view::npos) break;
      take();
      ended = true;
      rest.remove_prefix(nul + 1);
    }
  }
  if (!standardInput) ::close(fd);
  // A last name with no NUL after it is still taken: "a", NUL, "b" gives a and b, while "a"
  // followed by NUL gives only a, and an empty list gives none.
  if (!ended) take();
  return names;
}

}  // namespace ombrix::strip
