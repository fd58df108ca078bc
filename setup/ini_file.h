#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace ombrix {

// An INI (profile) file held in memory: read once, changed entry by entry,
// written back in one step. Reading follows the usual profile rules:
// "[name]" starts a section, "key=value" is an entry, section and key names
// compare without regard to case, spaces around names, keys and values are
// dropped, lines starting with ";" and lines that are neither are ignored,
// and so is a leading UTF-8 byte order mark.
// Lines this object does not change are written back as they were read.
class IniFile {
 public:
  // The file's text; a name that holds no file reads as an empty one.
  // Fails with "Cannot open file %s" when a file is there but unreadable.
  static IniFile Read(const std::string& path);
  static IniFile Parse(std::string_view text);

  // The keys of the first section of that name, in file order, each once
  // (a key repeated further down, ignoring case, is left out).
  std::vector<std::string> SectionKeys(std::string_view section) const;
  // The value of the first entry with that key; empty when there is none.
  std::string ReadValue(std::string_view section, std::string_view key) const;
  // Replaces the value of the key's first entry, or adds "key=value" after
  // the section's last entry; a missing section is added at the end.
  void WriteValue(std::string_view section, std::string_view key, std::string_view value);
  // Removes every section of that name with its entries; nothing if none.
  void EraseSection(std::string_view section);

  // Every line followed by CR LF.
  std::string Text() const;
  // Replaces the file in one step. Fails with "Unable to write to %s".
  void Save(const std::string& path) const;

 private:
  struct Line {
    std::string text;  // as read or written
    std::string key;   // trimmed; empty for anything but an entry
    std::string value;
  };
  struct CaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return CompareText(a, b) < 0; }
  };
  struct Section {
    std::string name;         // trimmed
    std::vector<Line> lines;  // the header first, unless this is the text before any header
    std::map<std::string, std::size_t, CaseLess> firstEntry;  // key -> index in lines

    // Only blank lines ever follow `at` when it is not the end, so the
    // indexes held for the entries stay right.
    void Insert(std::size_t at, Line line);
    std::size_t EndOfText() const;  // just after the last line that is not blank
    const Line* Entry(std::string_view key) const;
  };

  Section* Find(std::string_view name);
  const Section* Find(std::string_view name) const;

  bool byteOrderMark_ = false;  // the text read began with one
  std::vector<Section> sections_ = std::vector<Section>(1);  // the first holds the lines before any header
};

}  // namespace ombrix
