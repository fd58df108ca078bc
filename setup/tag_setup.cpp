#include "setup/tag_setup.h"

#include <array>
#include <utility>

#include "common/error.h"
#include "common/file_io.h"
#include "common/text.h"
#include "setup/ini_file.h"

namespace ombrix {

namespace {
struct ListSection {
  TagList list;
  const char* section;
  const char* title;
};

constexpr std::array<ListSection, 3> kSections{{
    {TagList::Keep, "KeepTags", "Keep"},
    {TagList::Remove, "RemoveTags", "Remove"},
    {TagList::Empty, "EmptyTags", "Empty"},
}};
}  // namespace

void LoadTagSetup(Window& window, const std::string& fileName) {
  if (!FileExists(fileName)) return;
  const IniFile ini = IniFile::Read(fileName);
  for (const auto& s : kSections) window.ClearList(s.list);
  // A key never holds "=", so the value is all that follows the entry's
  // first "=".
  for (const auto& s : kSections)
    for (const auto& key : ini.SectionKeys(s.section))
      if (std::string value = ini.ReadValue(s.section, key); !value.empty()) window.AddListItem(s.list, value);
}

void SaveTagSetup(Window& window, const std::string& fileName) {
  std::array<std::vector<std::string>, kSections.size()> items;
  for (std::size_t i = 0; i < kSections.size(); ++i) {
    items[i] = window.ListItems(kSections[i].list);
    for (std::size_t n = 0; n < items[i].size(); ++n)
      if (items[i][n].find_first_of("\r\n") != std::string::npos)
        throw Error(std::string("Cannot save the tag setup: item ") + std::to_string(n + 1) + " of the " +
                    kSections[i].title + " list holds a line break, which a tag setup file cannot store");
  }

  IniFile ini;
  try {
    ini = IniFile::Read(fileName);
  } catch (const Error& e) {
    throw Error(Format(kUnableToWrite, fileName), e.detail());
  }
  for (std::size_t i = 0; i < kSections.size(); ++i) {
    ini.EraseSection(kSections[i].section);
    for (std::size_t n = 0; n < items[i].size(); ++n)
      ini.WriteValue(kSections[i].section, std::to_string(n) + " ", items[i][n]);
  }
  ini.Save(fileName);
}

}  // namespace ombrix
