#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

#include "app/strip_options.h"

namespace ombrix::strip {

// What became of one file.
enum class FileOutcome { Stripped, Converted, Unchanged, WouldChange, Failed };

// The messages of one run, on standard error: errors always, in the form
// "ombrix-strip: FILE: reason"; with -v also the setup used, a line for
// every file and a summary. Safe to call from several threads.
class Reporter {
 public:
  explicit Reporter(Verbosity verbosity) : verbosity_(verbosity) {}

  // An error about `file`; counts the file as failed.
  void FileFailed(const std::string& file, const std::exception& e);
  // An error about no file in particular: "ombrix-strip: TEXT".
  void Failed(std::string_view text);
  // A line for -v only.
  void Note(std::string_view text);
  // What became of a file: a line for -v, and a count for the summary.
  void FileDone(const std::string& file, FileOutcome outcome, std::string_view backup = {});
  // With -v: how many files came out how.
  void Summary();

 private:
  void Line(std::string_view text);

  const Verbosity verbosity_;
  std::mutex mutex_;
  std::array<std::size_t, 5> counts_{};
};

}  // namespace ombrix::strip
