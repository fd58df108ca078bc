#include "app/strip_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "common/error.h"
#include "common/file_io.h"
#include "common/text.h"
#include "conversion/change_detector.h"
#include "conversion/in_place.h"
#include "conversion/strip_stream.h"

namespace ombrix::strip {

namespace {
constexpr const char* kStandardInput = "-";

// Standard output failed: nothing more can be written.
struct OutputFailed {
  Error error;
};

// An open input for the filter and --check: standard input, or a file read
// as it comes, so a FIFO or a device is read like standard input.
class StreamInput {
 public:
  explicit StreamInput(const std::string& file) : name_(file) {
    if (file == kStandardInput) return;
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) Fail(errno);
    if (S_ISDIR(st.st_mode)) {
      ::close(fd_);
      throw Error(Format(kCannotOpenFile, file), "it is a folder");
    }
  }
  ~StreamInput() {
    if (fd_ != STDIN_FILENO && fd_ >= 0) ::close(fd_);
  }
  StreamInput(const StreamInput&) = delete;
  StreamInput& operator=(const StreamInput&) = delete;

  LineReader::Source Source() const { return DescriptorSource(fd_, Format(kCannotOpenFile, name_)); }

 private:
  [[noreturn]] void Fail(int err) {
    if (fd_ >= 0) ::close(fd_);
    throw Error(Format(kCannotOpenFile, name_), ErrnoText(err));
  }

  std::string name_;
  int fd_ = STDIN_FILENO;
};

int WriteToOutput(const Options& opt, const TagSetup& setup, const std::vector<std::string>& files, Reporter& report) {
  BufferedWriter out(STDOUT_FILENO, "write error");
  const ByteSink write = [&](std::string_view bytes) {
    try {
      out.Write(bytes);
    } catch (const Error& e) {
      throw OutputFailed{e};
    }
  };
  int status = 0;
  TagSet removeSet;
  PassObserver quiet;
  try {
    for (const auto& file : files) {
      try {
        const StreamInput input(file);
        LineReader reader(input.Source());
        StripStream(reader, setup, removeSet, quiet, opt.lineBreak, write);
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

FileOutcome CheckFile(const std::string& file, const Options& opt, const TagSetup& setup, TagSet& removeSet) {
  const StreamInput input(file);
  ChangeDetector detector;
  LineReader reader([&detector, read = input.Source()](char* buf, std::size_t cap) {
    const std::size_t n = read(buf, cap);
    detector.Input(std::string_view(buf, n));
    return n;
  });
  StopAtFirstChange observer(detector);
  StripStream(reader, setup, removeSet, observer, opt.lineBreak,
              [&](std::string_view bytes) { detector.Output(bytes); });
  return detector.Changed() ? FileOutcome::WouldChange : FileOutcome::Unchanged;
}

int CheckFiles(const Options& opt, const TagSetup& setup, const std::vector<std::string>& files, Reporter& report) {
  int status = 0;
  TagSet removeSet;
  for (const auto& file : files) {
    try {
      const FileOutcome outcome = CheckFile(file, opt, setup, removeSet);
      if (outcome == FileOutcome::WouldChange) {
        std::cout << file << '\n';
        status = 1;
      }
      report.FileDone(file, outcome);
    } catch (const std::exception& e) {
      report.FileFailed(file, e);
      status = 1;
    }
  }
  std::cout.flush();
  return status;
}

int ConvertInPlace(const Options& opt, const TagSetup& setup, const std::vector<std::string>& files, Reporter& report) {
  ConversionRun run(opt.backup, true);
  int status = 0;
  TagSet removeSet;
  PassObserver quiet;
  for (const auto& file : files) {
    try {
      if (file == kStandardInput) throw Error("standard input cannot be converted in place");
      InPlaceConversion conversion(file, run);
      const ConversionOutcome outcome = conversion.Run(setup, quiet, removeSet, opt.lineBreak);
      if (outcome == ConversionOutcome::Converted)
        report.FileDone(file, FileOutcome::Converted, conversion.BackupFileName());
      else
        report.FileDone(file, FileOutcome::Unchanged);
    } catch (const std::exception& e) {
      report.FileFailed(file, e);
      status = 1;
    }
  }
  return status;
}
}  // namespace

int StripFiles(const Options& opt, const TagSetup& setup, const std::vector<std::string>& files, Reporter& report) {
  if (opt.inPlace) return ConvertInPlace(opt, setup, files, report);
  if (opt.check) return CheckFiles(opt, setup, files, report);
  return WriteToOutput(opt, setup, files, report);
}

}  // namespace ombrix::strip
