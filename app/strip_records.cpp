#include "app/strip_records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/error.h"
#include "common/file_io.h"
#include "common/quoted_name.h"
#include "common/text.h"
#include "conversion/strip_stream.h"

namespace ombrix::strip {

namespace {
constexpr std::size_t kChunk = 256 * 1024;

// The one call into the strip engine: a record is stripped as the filter
// strips a file, with a pass of its own, so nothing carries over from the
// record before.
template <typename Write>
void StripRecord(LineReader::Source source, std::size_t chunk, const TagSetup& setup,
                 std::string_view lineBreak, Write&& write) {
  LineReader reader(std::move(source), false, chunk);
  QuietObserver quiet;
  StripStream(reader, setup, quiet, lineBreak, write);
}

// `text` as a JSON string, quotes included. Bytes from 0x80 up pass as they
// are: the field came in as valid UTF-8 and the strip cuts only at ASCII.
void AppendJsonString(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(text, plain);
  out += '"';
}

std::string LowerFirst(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

// Standard output failed: nothing more can be written.
struct OutputFailed {
  Error error;
};

// One record that failed: its place in the input and why.
void RecordFailed(Reporter& report, const std::string& file, const std::string& place, const std::exception& e) {
  report.Failed(QuotedName(file) + place + ": " + Reason({}, e));
}

// An operand of a record run: standard input or a file read as it comes.
class RecordInput {
 public:
  explicit RecordInput(const std::string& file) : name_(file) {
    if (file == "-") return;
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw Error(Format(kCannotOpenFile, file), ErrnoText(errno));
  }
  ~RecordInput() {
    if (fd_ != STDIN_FILENO) ::close(fd_);
  }
  RecordInput(const RecordInput&) = delete;
  RecordInput& operator=(const RecordInput&) = delete;

  LineReader::Source Source() const { return DescriptorSource(fd_, Format(kCannotOpenFile, name_)); }

  // As cat does, a file is not copied onto its own end: it would grow as
  // fast as it is read.
  void RefuseIfOutput(const struct stat& output) const {
    struct stat st {};
    if (!S_ISREG(output.st_mode) || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (st.st_dev != output.st_dev || st.st_ino != output.st_ino) return;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0 || at < st.st_size) throw Error(Format(kCannotOpenFile, name_), "input file is output file");
  }

 private:
  std::string name_;
  int fd_ = STDIN_FILENO;
};
}  // namespace

RecordReader::RecordReader(LineReader::Source source, char delimiter)
    : source_(std::move(source)), delimiter_(delimiter), buf_(new char[kChunk]) {}

bool RecordReader::Fill() {
  if (eof_) return false;
  begin_ = 0;
  end_ = source_(buf_.get(), kChunk);
  eof_ = end_ == 0;
  return !eof_;
}

bool RecordReader::NextRecord() {
  char skipped[4096];
  while (Read(skipped, sizeof skipped) != 0) {
  }
  if (begin_ == end_ && !Fill()) return false;
  recordEnded_ = false;
  return true;
}

std::size_t RecordReader::Read(char* buf, std::size_t cap) {
  if (recordEnded_) return 0;
  if (begin_ == end_ && !Fill()) {
    recordEnded_ = true;
    return 0;
  }
  const std::size_t n = std::min(cap, end_ - begin_);
  const char* from = buf_.get() + begin_;
  const auto* stop = static_cast<const char*>(std::memchr(from, delimiter_, n));
  const std::size_t take = stop ? static_cast<std::size_t>(stop - from) : n;
  std::memcpy(buf, from, take);
  begin_ += take;
  if (stop) {
    ++begin_;
    recordEnded_ = true;
  }
  return take;
}

void RecordReader::ReadAll(std::string& record) {
  char chunk[16 * 1024];
  while (const std::size_t n = Read(chunk, sizeof chunk)) record.append(chunk, n);
}

// Two parsers: the document parser checks the whole line, nested values
// included, which the on-demand parser skips over unchecked; the on-demand
// parser tells where in the line the field's value stands.
struct JsonRecordStripper::Parsers {
  simdjson::dom::parser dom;
  simdjson::ondemand::parser ondemand;
};

JsonRecordStripper::JsonRecordStripper(const TagSetup& setup, std::string field, std::string_view lineBreak)
    : setup_(setup), field_(std::move(field)), lineBreak_(lineBreak), parsers_(std::make_unique<Parsers>()) {}

JsonRecordStripper::~JsonRecordStripper() = default;

const std::string& JsonRecordStripper::Strip(std::string_view line) {
  // The parsers read up to SIMDJSON_PADDING bytes past the end.
  padded_.reserve(line.size() + simdjson::SIMDJSON_PADDING);
  padded_.assign(line);
  const char* base = padded_.data();

  simdjson::dom::element root;
  if (const auto error = parsers_->dom.parse(base, line.size(), false).get(root))
    throw Error("not a JSON object: " + LowerFirst(simdjson::error_message(error)));
  if (!root.is_object()) throw Error("not a JSON object");

  simdjson::ondemand::document document;
  simdjson::ondemand::object object;
  auto error = parsers_->ondemand.iterate(base, line.size(), padded_.capacity()).get(document);
  if (!error) error = document.get_object().get(object);
  result_.clear();
  std::size_t copied = 0;
  bool found = false;
  for (auto member : object) {
    simdjson::ondemand::field field;
    std::string_view key;
    if (!error) error = std::move(member).get(field);
    if (!error) error = field.unescaped_key().get(key);
    if (error) break;
    if (key != field_) continue;
    simdjson::ondemand::value value = field.value();
    simdjson::ondemand::json_type type;
    if ((error = value.type().get(type))) break;
    if (type != simdjson::ondemand::json_type::string) throw Error("field '" + field_ + "' is not a string");
    // The token runs from its opening quote to the next token: the string
    // ends at the last quote.
    const std::string_view token = value.raw_json_token();
    const std::size_t start = static_cast<std::size_t>(token.data() - base);
    const std::size_t end = start + token.find_last_of('"') + 1;
    std::string_view html;
    if ((error = value.get_string().get(html))) break;
    text_.clear();
    StripRecord(
        [html](char* buf, std::size_t cap) mutable {
          const std::size_t n = std::min(cap, html.size());
          std::memcpy(buf, html.data(), n);
          html.remove_prefix(n);
          return n;
        },
        std::clamp<std::size_t>(html.size(), 16, kChunk), setup_, lineBreak_,
        [this](std::string_view bytes) { text_.append(bytes); });
    result_.append(line, copied, start - copied);
    AppendJsonString(text_, result_);
    copied = end;
    found = true;
  }
  if (error) throw Error("not a JSON object: " + LowerFirst(simdjson::error_message(error)));
  if (!found) throw Error("no field '" + field_ + "'");
  result_.append(line, copied);
  return result_;
}

int StripRecords(const Options& opt, const TagSetup& setup, Reporter& report) {
  BufferedWriter out(STDOUT_FILENO, "write error");
  const auto write = [&](std::string_view bytes) {
    try {
      out.Write(bytes);
    } catch (const Error& e) {
      throw OutputFailed{e};
    }
  };
  struct stat output {};
  if (::fstat(STDOUT_FILENO, &output) != 0) output.st_mode = 0;
  // Whoever reads a pipe gets each result as soon as it is made, so that a
  // program that hands over one record at a time and waits gets its answer.
  const bool flushEachRecord = !S_ISREG(output.st_mode);
  const auto recordDone = [&] {
    if (!flushEachRecord) return;
    try {
      out.Flush();
    } catch (const Error& e) {
      throw OutputFailed{e};
    }
  };
  const bool json = opt.records == RecordFormat::JsonLines;
  JsonRecordStripper stripper(setup, opt.jsonField, opt.lineBreak);
  std::string line;
  int status = 0;
  try {
    for (const auto& file : opt.files) {
      bool failed = false;
      try {
        const RecordInput input(file);
        input.RefuseIfOutput(output);
        RecordReader records(input.Source(), json ? '\n' : '\0');
        for (std::size_t number = 1; records.NextRecord(); ++number) {
          if (json) {
            line.clear();
            records.ReadAll(line);
            try {
              write(stripper.Strip(line));
              write("\n");
            } catch (const Error& e) {
              RecordFailed(report, file, ":" + std::to_string(number), e);
              failed = true;
            }
          } else {
            // As the filter does, a record that leaves an element of the
            // Drop list open is written up to it, and reported.
            try {
              StripRecord([&records](char* buf, std::size_t cap) { return records.Read(buf, cap); }, 64 * 1024, setup,
                          opt.lineBreak, write);
            } catch (const UnclosedElement& e) {
              RecordFailed(report, file, ": record " + std::to_string(number), e);
              failed = true;
            }
            write(std::string_view("", 1));
          }
          recordDone();
        }
        report.FileDone(file, failed ? FileOutcome::Failed : FileOutcome::Stripped);
      } catch (const OutputFailed&) {
        throw;
      } catch (const std::exception& e) {
        report.FileFailed(file, e);
        failed = true;
      }
      if (failed) status = 1;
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

}  // namespace ombrix::strip
