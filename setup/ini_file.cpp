/*
 * Parses INI text into sections of lines, each keeping its raw text beside its trimmed key and
 * value, and turns the edited lines back into text. Every line goes into the current section,
 * starting with an unnamed one for text before any header, so Text rebuilds the file line for
 * line. Each section maps a key, ignoring case, to the index of its first entry, and lookups,
 * writes and SectionKeys all go through that map.
 */
#include "setup/ini_file.h"

#include <algorithm>

#include "common/document_lines.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/text.h"

namespace ombrix {

namespace {
// Trims spaces only, not tabs: "  a = b " gives "a = b", and an empty or all-space string gives an
// empty view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A leading "[" and any later "]" make a header, and text after the "]" is ignored, so "[Keep] x"
// names the section "Keep".
bool IsHeader(std::string_view trimmed) {
  return !trimmed.empty() && trimmed.front() == '[' && trimmed.find(']') != std::string_view::npos;
}
}  // namespace

IniFile IniFile::Read(const std::string& path) {
  if (!FileExists(path)) return IniFile{};
  return Parse(InputFile(path).ReadAll());
}

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  // A byte order mark, as some editors write, would hide the first header.
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
    ini.byteOrderMark_ = true;
  }
  for (auto& raw : SplitLines(text)) {
    Line line;
    const std::string_view trimmed = Trim(raw);
    if (IsHeader(trimmed)) {
      // The header line itself is stored below as the new section's first line, with no key.
      ini.sections_.emplace_back().name = Trim(trimmed.substr(1, trimmed.find(']') - 1));
    } else if (!trimmed.empty() && trimmed.front() != ';') {
      const auto eq = trimmed.find('=');
      // A line with no "=" keeps an empty key and survives only as text; "a=b=c" gives key "a" and
      // value "b=c".
      if (eq != std::string_view::npos) {
        line.key = Trim(trimmed.substr(0, eq));
        line.value = Trim(trimmed.substr(eq + 1));
      }
    }
    line.text = std::move(raw);
    auto& section = ini.sections_.back();
    section.Insert(section.lines.size(), std::move(line));
  }
  return ini;
}

void IniFile::Section::Insert(std::size_t at, Line line) {
  // emplace does nothing when the key, in any case, is already mapped, so a repeated key keeps
  // pointing at its first line.
  if (!line.key.empty()) firstEntry.emplace(line.key, at);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

std::size_t IniFile::Section::EndOfText() const {
  // Finds the last line with text, searching from the back. For a section of header, "a=1", blank,
  // blank, this gives 2, and for all-blank lines it gives 0.
  auto last = std::find_if(lines.rbegin(), lines.rend(), [](const Line& l) { return !Trim(l.text).empty(); });
  return static_cast<std::size_t>(lines.rend() - last);
}

const IniFile::Line* IniFile::Section::Entry(std::string_view key) const {
  const auto it = firstEntry.find(Trim(key));
  return it == firstEntry.end() ? nullptr : &lines[it->second];
}

// The first section holds the lines before any header and has no name to
// match.
IniFile::Section* IniFile::Find(std::string_view name) {
  for (std::size_t i = 1; i < sections_.size(); ++i)
    if (SameText(sections_[i].name, Trim(name))) return &sections_[i];
  return nullptr;
}

const IniFile::Section* IniFile::Find(std::string_view name) const { return const_cast<IniFile*>(this)->Find(name); }

std::vector<std::string> IniFile::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = Find(section))
    for (const auto& line : s->lines)
      if (!line.key.empty() && s->Entry(line.key) == &line) keys.push_back(line.key);
  return keys;
}

std::string IniFile::ReadValue(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  const Line* entry = s ? s->Entry(key) : nullptr;
  return entry ? entry->value : std::string();
}

void IniFile::WriteValue(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = Find(section);
  if (!s) {
    s = &sections_.emplace_back();
    s->name = Trim(section);
    std::string header(1, '[');
    header.append(section).push_back(']');
    s->Insert(0, {std::move(header), {}, {}});
  }
  std::string text(key);
  text.append(1, '=').append(value);
  Line line{std::move(text), std::string(Trim(key)), std::string(Trim(value))};
  // The replaced line keeps its position, so its index in firstEntry stays valid; its text becomes
  // key, "=" and value exactly as passed.
  if (const Line* entry = s->Entry(key))
    s->lines[static_cast<std::size_t>(entry - s->lines.data())] = std::move(line);
  else  // blank lines that part this section from the next stay below it
    s->Insert(s->EndOfText(), std::move(line));
}

void IniFile::EraseSection(std::string_view section) {
  const std::string_view name = Trim(section);
  // Starting at begin() + 1 spares the unnamed first section, and every section of the name goes,
  // not only the first.
  sections_.erase(
      std::remove_if(sections_.begin() + 1, sections_.end(), [&](const Section& s) { return SameText(s.name, name); }),
      sections_.end());
}

std::string IniFile::Text() const {
  // The mark goes back too: a save must not change how the file reads.
  std::string text(byteOrderMark_ ? kByteOrderMark : std::string_view());
  for (const auto& section : sections_)
    for (const auto& line : section.lines) {
      text += line.text;
      // Every line, the last included, ends in CR LF, whatever break the file was read with.
      text += "\r\n";
    }
  return text;
}

void IniFile::Save(const std::string& path) const {
  try {
    AtomicFileWriter out(path);
    out.Write(Text());
    out.Commit();
  } catch (const FileRefused&) {
    throw;  // what the file is, not a failure to write it
  } catch (const Error& e) {
    throw Error(Format(kUnableToWrite, path), e.detail());
  }
}

}  // namespace ombrix
