/*
 * Reads and writes a tag setup as an INI file: four list sections with one value per entry, plus a
 * section mapping tags to kept attributes. kSections ties each list to its section and its name in
 * errors, so loading, checking and writing walk one table. A save checks the items first, then
 * rewrites only these sections of the existing file.
 */
#include "setup/tag_setup.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/error.h"
#include "common/file_io.h"
#include "common/tag_set.h"
#include "common/text.h"
#include "setup/ini_file.h"

namespace ombrix {

namespace {
struct ListSection {
  std::vector<std::string> TagSetup::*list;
  const char* section;
  const char* title;
};

constexpr std::array<ListSection, 4> kSections{{
    {&TagSetup::keep, "KeepTags", "Keep"},
    {&TagSetup::remove, "RemoveTags", "Remove"},
    {&TagSetup::empty, "EmptyTags", "Empty"},
    {&TagSetup::drop, "DropTags", "Drop"},
}};

// "A=href title": a tag of the Empty list and the attributes it keeps.
// Readers that know only the three lists skip the section.
constexpr const char* kKeepAttributes = "KeepAttributes";

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  // Spaces, tabs and commas all separate words, and runs of them count as one: "href, title" gives
  // "href" and "title".
  while ((at = text.find_first_not_of(" \t,", at)) != std::string::npos) {
    const std::size_t end = std::min(text.find_first_of(" \t,", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}
}  // namespace

std::optional<TagSetup> LoadTagSetup(const std::string& fileName) {
  if (!FileExists(fileName)) return std::nullopt;
  const IniFile ini = IniFile::Read(fileName);
  TagSetup setup;
  // A key never holds "=", so the value is all that follows the entry's
  // first "=".
  for (const auto& s : kSections) {
    // Only the values are kept, taken in the order of their keys' first entries before SortAsList;
    // an empty value adds nothing.
    auto& list = setup.*s.list;
    for (const auto& key : ini.SectionKeys(s.section))
      if (std::string value = ini.ReadValue(s.section, key); !value.empty()) list.push_back(std::move(value));
    SortAsList(list);
  }
  for (const auto& tag : ini.SectionKeys(kKeepAttributes))
    if (auto words = Words(ini.ReadValue(kKeepAttributes, tag)); !words.empty())
      setup.keepAttributes[tag] = std::move(words);
  return setup;
}

namespace {
void CheckItems(const TagSetup& setup) {
  for (const auto& s : kSections) {
    const auto& items = setup.*s.list;
    for (std::size_t n = 0; n < items.size(); ++n)
      if (items[n].find_first_of("\r\n") != std::string::npos)
        throw Error(std::string("Cannot save the tag setup: item ") + std::to_string(n + 1) + " of the " + s.title +
                    " list holds a line break, which a tag setup file cannot store");
  }
  // A name or attribute the section's "tag=attributes" entries could not
  // give back as it is.
  for (const auto& [tag, attributes] : setup.keepAttributes) {
    const auto bad = [](const std::string& word) {
      // On the next load, "=" would end a key, spaces and commas would split words, and a leading
      // "[" or ";" would read as a header or a comment.
      return word.empty() || word.find_first_of("\r\n\t =,[];") != std::string::npos;
    };
    if (bad(tag) || std::any_of(attributes.begin(), attributes.end(), bad))
      throw Error("Cannot save the tag setup: the kept attributes of \"" + tag +
                  "\" hold a name that a tag setup file cannot store");
  }
}

void WriteLists(const TagSetup& setup, IniFile& ini) {
  for (const auto& s : kSections) {
    // Erasing first drops stale entries, such as the higher indexes of a longer earlier list; a
    // section written anew goes to the end of the file.
    ini.EraseSection(s.section);
    const auto& items = setup.*s.list;
    // Each key is the index plus a space, which Trim removes on reading; values are trimmed too,
    // so an item's edge spaces do not survive a reload.
    for (std::size_t n = 0; n < items.size(); ++n) ini.WriteValue(s.section, std::to_string(n) + " ", items[n]);
  }
  ini.EraseSection(kKeepAttributes);
  for (const auto& [tag, attributes] : setup.keepAttributes) {
    std::string words;
    for (const auto& a : attributes) words += (words.empty() ? "" : " ") + a;
    if (!words.empty()) ini.WriteValue(kKeepAttributes, tag, words);
  }
}
}  // namespace

void SaveTagSetup(const TagSetup& setup, const std::string& fileName) {
  CheckItems(setup);
  IniFile ini;
  try {
    // Reading the old file keeps its other sections and lines; a missing file reads as empty, and
    // an unreadable one fails as a write error.
    ini = IniFile::Read(fileName);
  } catch (const Error& e) {
    throw Error(Format(kUnableToWrite, fileName), e.detail());
  }
  WriteLists(setup, ini);
  ini.Save(fileName);
}

std::string TagSetupText(const TagSetup& setup) {
  CheckItems(setup);
  IniFile ini;
  WriteLists(setup, ini);
  return ini.Text();
}

}  // namespace ombrix
