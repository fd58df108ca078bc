#include "setup/ini_file.h"

#include <gtest/gtest.h>

namespace ombrix {
namespace {

using Keys = std::vector<std::string>;

TEST(IniFile, WritesInPlaceAndKeepsEverythingElse) {
  IniFile ini = IniFile::Parse("top\n[A]\nx = 1\n; note\nX=2\ny=3\n\n[b]\nz=4\n");
  EXPECT_EQ(ini.SectionKeys(" a "), (Keys{"x", "y"}));
  EXPECT_EQ(ini.ReadValue("A", "X"), "1");
  EXPECT_EQ(ini.ReadValue("A", "missing"), "");
  EXPECT_EQ(ini.SectionKeys("missing"), Keys{});

  ini.WriteValue("a", "X ", "5");   // the first entry of that key changes where it stands
  ini.WriteValue("A", "new", "6");  // a new key goes after the section's text, before the blank line
  ini.WriteValue("C", "k", "7");
  ini.EraseSection("missing");
  EXPECT_EQ(ini.Text(), "top\r\n[A]\r\nX =5\r\n; note\r\nX=2\r\ny=3\r\nnew=6\r\n\r\n[b]\r\nz=4\r\n[C]\r\nk=7\r\n");

  ini.EraseSection("B");
  EXPECT_EQ(ini.SectionKeys("b"), Keys{});
  EXPECT_EQ(ini.ReadValue("c", "K"), "7");
  EXPECT_EQ(IniFile::Parse(ini.Text()).Text(), ini.Text());
}

// A save writes back the byte order mark it read, so text after a second
// mark (which is not skipped) does not turn into a header on the next read.
TEST(IniFile, KeepsTheByteOrderMarkItRead) {
  const std::string marked = "\xEF\xBB\xBF\xEF\xBB\xBF[KeepTags]\r\n0 =A\r\n";
  IniFile ini = IniFile::Parse(marked);
  EXPECT_EQ(ini.SectionKeys("KeepTags"), Keys{});
  EXPECT_EQ(ini.Text(), marked);
  EXPECT_EQ(IniFile::Parse(ini.Text()).SectionKeys("KeepTags"), Keys{});
  EXPECT_EQ(IniFile::Parse("[A]\r\n").Text(), "[A]\r\n");
}

}  // namespace
}  // namespace ombrix
