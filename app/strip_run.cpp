#include "app/strip_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "common/error.h"
#include "common/file_io.h"
#include "common/quoted_name.h"
#include "common/text.h"
#include "common/wide_text.h"
#include "conversion/change_detector.h"
#include "conversion/conversion_service.h"
#include "conversion/strip_stream.h"
#include "conversion/worker_threads.h"

namespace ombrix::strip {

namespace {
constexpr const char* kStandardInput = "-";

// Standard output failed: nothing more can be written.
struct OutputFailed {
  Error error;
};

// The filter, --check and --output-dir read each file as a stream, so a
// FIFO or a device is read like standard input; a page in a wide encoding is
// refused at its first read.
LineReader::Source StreamSource(InputFile& input, const std::string& file) {
  return RefuseWideText(input.Source(), file);
}

int WriteToOutput(const Options& opt, const TagSetup& setup, const std::vector<std::string>& files, Reporter& report) {
  BufferedWriter out(STDOUT_FILENO, "write error");
  const auto write = [&](std::string_view bytes) {
    try {
      out.Write(bytes);
      // Output lines hold no line break: one that ends the bytes is a line's end.
      if (opt.unbuffered && !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) out.Flush();
    } catch (const Error& e) {
      throw OutputFailed{e};
    }
  };
  int status = 0;
  QuietObserver quiet;
  struct stat output {};
  if (::fstat(STDOUT_FILENO, &output) != 0) output.st_mode = 0;
  // Whoever reads a pipe or a terminal gets each file's text when it ends.
  const bool flushEachFile = !S_ISREG(output.st_mode);
  try {
    for (const auto& file : files) {
      try {
        InputFile input(file, InputFile::AsStream{});
        if (S_ISREG(output.st_mode)) input.RefuseIfOutput(output.st_dev, output.st_ino);
        LineReader reader(StreamSource(input, file));
        // Unbuffered output goes a line at a time.
        StripStream(reader, setup, quiet, opt.lineBreak, write, opt.unbuffered ? 0 : 64 * 1024);
        if (flushEachFile) {
          try {
            out.Flush();
          } catch (const Error& e) {
            throw OutputFailed{e};
          }
        }
        report.FileDone(file, FileOutcome::Stripped);
      } catch (const OutputFailed&) {
        throw;
      } catch (const std::exception& e) {
        report.FileFailed(file, e);
        status = 1;
      }
    }
    out.Flush();
  } catch (const OutputFailed& failure) {
    report.Failed(Reason({}, failure.error));
    return 1;
  } catch (const Error& e) {
    report.Failed(Reason({}, e));
    return 1;
  }
  return status;
}

// Ends a --check pass at the first difference: the rest cannot undo it.
class StopAtFirstChange : public PassObserver {
 public:
  explicit StopAtFirstChange(const ChangeDetector& detector) : detector_(detector) {}
  bool StopRequested() override { return detector_.Differs(); }

 private:
  const ChangeDetector& detector_;
};

FileOutcome CheckFile(const std::string& file, const Options& opt, const TagSetup& setup) {
  InputFile input(file, InputFile::AsStream{});
  ChangeDetector detector;
  LineReader reader([&detector, read = StreamSource(input, file)](char* buf, std::size_t cap) {
    const std::size_t n = read(buf, cap);
    detector.Input(std::string_view(buf, n));
    return n;
  });
  StopAtFirstChange observer(detector);
  // A line at a time, so that the pass stops at the first line that differs.
  StripStream(reader, setup, observer, opt.lineBreak, [&](std::string_view bytes) { detector.Output(bytes); }, 0);
  return detector.Changed() ? FileOutcome::WouldChange : FileOutcome::Unchanged;
}

// What became of one file of a run on several threads, kept until it can be
// reported in order.
struct FileResult {
  FileOutcome outcome = FileOutcome::Failed;
  std::string backup;
  std::exception_ptr error;
};

void Report(Reporter& report, const std::string& file, const FileResult& result) {
  if (!result.error) return report.FileDone(file, result.outcome, result.backup);
  try {
    std::rethrow_exception(result.error);
  } catch (const std::exception& e) {
    report.FileFailed(file, e);
  }
}

unsigned Threads(const Options& opt) { return opt.jobs != 0 ? opt.jobs : AvailableCores(); }

// Runs `work` on each file the walk hands out, on the threads the options
// allow, and passes each file with its result to `done` in the walk's
// order. Holds only the files under way or done ahead of their turn.
void ForEachFile(const Options& opt, FileWalk& walk, const std::function<FileOutcome(const BatchFile&)>& work,
                 const std::function<void(const std::string&, const FileResult&)>& done) {
  std::mutex takeMutex, resultsMutex;
  std::size_t taken = 0;
  std::unordered_map<std::size_t, std::pair<std::string, FileResult>> results;
  InOrder inOrder([&](std::size_t i) {
    std::unordered_map<std::size_t, std::pair<std::string, FileResult>>::node_type entry;
    {
      std::lock_guard lock(resultsMutex);
      entry = results.extract(i);
    }
    done(entry.mapped().first, entry.mapped().second);
  });
  RunOnThreads(Threads(opt), [&] {
    for (;;) {
      std::optional<BatchFile> file;
      std::size_t i = 0;
      {
        std::lock_guard lock(takeMutex);
        if (!(file = walk.Next())) return;
        i = taken++;
      }
      FileResult result;
      try {
        result.outcome = work(*file);
      } catch (...) {
        result.error = std::current_exception();
      }
      {
        std::lock_guard lock(resultsMutex);
        results.emplace(i, std::make_pair(std::move(file->name), std::move(result)));
      }
      inOrder.Done(i);
    }
  });
}

int CheckFiles(const Options& opt, const TagSetup& setup, FileWalk& walk, Reporter& report) {
  bool dirty = false, unchecked = false;
  ForEachFile(
      opt, walk, [&](const BatchFile& file) { return CheckFile(file.name, opt, setup); },
      [&](const std::string& file, const FileResult& result) {
        unchecked = unchecked || result.error;
        if (!result.error && result.outcome == FileOutcome::WouldChange) {
          dirty = true;
          // -Z lists the names as they are, for xargs -0; else one a line,
          // quoted when a name could be misread.
          if (opt.nullEnds)
            std::cout << file << '\0';
          else
            std::cout << QuotedName(file) << '\n';
        }
        Report(report, file, result);
      });
  std::cout.flush();
  return unchecked ? kCheckTrouble : dirty ? 1 : 0;
}

// Where --output-dir puts a file: at its path below the operand it was
// found under, or, for an operand, under its own name.
std::string OutputName(const std::string& folder, const BatchFile& file) {
  std::string below = file.walkedFrom > 0 ? file.name.substr(file.walkedFrom) : NameOf(file.name);
  below.erase(0, below.find_first_not_of('/'));
  return (folder.ends_with('/') ? folder : folder + '/') + below;
}

FileOutcome WriteBeside(const Options& opt, const TagSetup& setup, const BatchFile& file) {
  if (file.name == kStandardInput) throw Error("standard input has no name to write under the output directory");
  InputFile input(file.name, InputFile::AsStream{});
  const std::string target = OutputName(*opt.outputDir, file);
  struct stat st {};
  // The input is never changed: not through a name in the output directory
  // that is the input itself or a link to it.
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) input.RefuseIfOutput(st.st_dev, st.st_ino, true);
  MakeFolders(FolderOf(target), target);
  AtomicFileWriter out(target);
  LineReader reader(StreamSource(input, file.name));
  QuietObserver quiet;
  StripStream(reader, setup, quiet, opt.lineBreak, [&](std::string_view bytes) { out.Write(bytes); });
  out.Commit();
  return FileOutcome::Stripped;
}

int WriteToFolder(const Options& opt, const TagSetup& setup, FileWalk& walk, Reporter& report) {
  MakeFolders(*opt.outputDir, *opt.outputDir);
  walk.Skip(*opt.outputDir);
  bool failed = false;
  ForEachFile(
      opt, walk, [&](const BatchFile& file) { return WriteBeside(opt, setup, file); },
      [&](const std::string& file, const FileResult& result) {
        failed = failed || result.error;
        Report(report, file, result);
      });
  return failed ? 1 : 0;
}

// Tells the reporter, in the files' order, what became of each file.
class ReportOutcomes : public BatchObserver {
 public:
  explicit ReportOutcomes(Reporter& report) : report_(report) {}
  void FileDone(std::size_t, const BatchFile& file, const BatchOutcome& outcome) override {
    switch (outcome.kind) {
      case BatchOutcome::Kind::Converted:
        return report_.FileDone(file.name, FileOutcome::Converted, outcome.backup);
      case BatchOutcome::Kind::Unchanged:
        return report_.FileDone(file.name, FileOutcome::Unchanged);
      case BatchOutcome::Kind::Stopped:
      case BatchOutcome::Kind::Failed:
        break;
    }
    failed_ = true;
    Report(report_, file.name, {FileOutcome::Failed, {}, outcome.error});
  }
  bool Failed() const noexcept { return failed_; }

 private:
  Reporter& report_;
  bool failed_ = false;
};

int ConvertInPlace(const Options& opt, const TagSetup& setup, FileWalk& walk, Reporter& report) {
  BatchSettings settings;
  settings.backups = opt.backup;
  settings.backupSuffix = opt.backupSuffix;
  settings.allowOwnerChange = opt.allowOwnerChange;
  settings.lineBreak = opt.lineBreak;
  settings.threads = Threads(opt);
  settings.sync = opt.sync;
  settings.dashIsStandardInput = true;
  ReportOutcomes outcomes(report);
  ConvertFiles([&] { return walk.Next(); }, setup, settings, outcomes);
  return outcomes.Failed() ? 1 : 0;
}
}  // namespace

int StripFiles(const Options& opt, const TagSetup& setup, FileWalk& walk, Reporter& report) {
  if (opt.inPlace) return ConvertInPlace(opt, setup, walk, report);
  if (opt.check) return CheckFiles(opt, setup, walk, report);
  if (opt.outputDir) return WriteToFolder(opt, setup, walk, report);
  std::vector<std::string> files;
  while (auto file = walk.Next()) files.push_back(std::move(file->name));
  return WriteToOutput(opt, setup, files, report);
}

}  // namespace ombrix::strip
