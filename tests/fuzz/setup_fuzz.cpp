// Any text read as a tag setup file, saved and read again, gives the same
// three lists.
#include <array>
#include <cstdlib>

#include "setup/ini_file.h"

namespace {

constexpr std::array<const char*, 3> kSections{"KeepTags", "RemoveTags", "EmptyTags"};
using Lists = std::array<std::vector<std::string>, 3>;

Lists ReadLists(const ombrix::IniFile& ini) {
  Lists lists;
  for (std::size_t i = 0; i < kSections.size(); ++i)
    for (const auto& key : ini.SectionKeys(kSections[i]))
      if (std::string value = ini.ReadValue(kSections[i], key); !value.empty()) lists[i].push_back(value);
  return lists;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ombrix::IniFile read = ombrix::IniFile::Parse({reinterpret_cast<const char*>(data), size});
  const Lists lists = ReadLists(read);

  // Saved over the same text, as a save does over an existing file.
  ombrix::IniFile saved = read;
  for (std::size_t i = 0; i < kSections.size(); ++i) {
    saved.EraseSection(kSections[i]);
    for (std::size_t n = 0; n < lists[i].size(); ++n)
      saved.WriteValue(kSections[i], std::to_string(n) + " ", lists[i][n]);
  }
  if (ReadLists(ombrix::IniFile::Parse(saved.Text())) != lists) std::abort();
  return 0;
}
