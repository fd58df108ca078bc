#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "app/strip_options.h"
#include "app/strip_report.h"
#include "common/document_lines.h"
#include "common/tag_lists.h"
#include "common/tag_set.h"

namespace ombrix::strip {

// Cuts a byte stream into records that each end at `delimiter` (the last
// may end with the stream instead) and hands out one record's bytes at a
// time, so that a record streams through without being held whole.
class RecordReader {
 public:
  RecordReader(LineReader::Source source, char delimiter);

  // Starts the next record; false when the stream has no more bytes. The
  // bytes of the record before are skipped if they were not all read.
  bool NextRecord();
  // Up to `cap` bytes of the current record; 0 at its end.
  std::size_t Read(char* buf, std::size_t cap);
  // The whole current record, appended to `record`.
  void ReadAll(std::string& record);

 private:
  bool Fill();

  LineReader::Source source_;
  char delimiter_;
  std::unique_ptr<char[]> buf_;
  std::size_t begin_ = 0, end_ = 0;
  bool eof_ = false, recordEnded_ = true;
};

// Rewrites JSON Lines records: the string field `field` of each line's
// object is stripped by `setup` as UTF-8 bytes and written back as a JSON
// string, in its place; every other byte of the line stays as it came. Only
// the object's own fields count, not those of objects nested in it; a field
// given twice is stripped twice.
class JsonRecordStripper {
 public:
  JsonRecordStripper(const TagSetup& setup, std::string field, std::string_view lineBreak);
  ~JsonRecordStripper();
  JsonRecordStripper(const JsonRecordStripper&) = delete;
  JsonRecordStripper& operator=(const JsonRecordStripper&) = delete;

  // The rewritten `line` (without its line break), valid until the next
  // call. Throws Error with the reason when the line is not a JSON object,
  // lacks the field or holds no string in it.
  const std::string& Strip(std::string_view line);

 private:
  struct Parsers;

  const TagSetup& setup_;
  const std::string field_;
  const std::string_view lineBreak_;
  std::unique_ptr<Parsers> parsers_;
  std::string padded_, text_, result_;
};

// Strips the records of each of opt.files ("-": standard input) to standard
// output, in the form opt.records names. A record that fails is reported
// with its place and the others are still written. Returns the exit status.
int StripRecords(const Options& opt, const TagSetup& setup, Reporter& report);

}  // namespace ombrix::strip
