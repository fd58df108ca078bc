#include "setup/tag_setup.h"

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

constexpr std::array<ListSection, 3> kSections{{
    {&TagSetup::keep, "KeepTags", "Keep"},
    {&TagSetup::remove, "RemoveTags", "Remove"},
    {&TagSetup::empty, "EmptyTags", "Empty"},
}};
}  // namespace

std::optional<TagSetup> LoadTagSetup(const std::string& fileName) {
  if (!FileExists(fileName)) return std::nullopt;
  const IniFile ini = IniFile::Read(fileName);
  TagSetup setup;
  // A key never holds "=", so the value is all that follows the entry's
  // first "=".
  for (const auto& s : kSections) {
    auto& list = setup.*s.list;
    for (const auto& key : ini.SectionKeys(s.section))
      if (std::string value = ini.ReadValue(s.section, key); !value.empty()) list.push_back(std::move(value));
    SortAsList(list);
  }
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
}

void WriteLists(const TagSetup& setup, IniFile& ini) {
  for (const auto& s : kSections) {
    ini.EraseSection(s.section);
    const auto& items = setup.*s.list;
    for (std::size_t n = 0; n < items.size(); ++n) ini.WriteValue(s.section, std::to_string(n) + " ", items[n]);
  }
}
}  // namespace

void SaveTagSetup(const TagSetup& setup, const std::string& fileName) {
  CheckItems(setup);
  IniFile ini;
  try {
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
