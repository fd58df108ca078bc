#include "common/file_names.h"

#include <gtest/gtest.h>

namespace ombrix {
namespace {

struct NameCase {
  const char* name;
  const char* ext;
  const char* withoutFolder;
  const char* folder;
  const char* bare;
};

TEST(FileNames, SplitsNamesByTheLastDelimiter) {
  const NameCase cases[] = {
      {R"(C:\web\index.html)", ".html", "index.html", R"(C:\web\)", "index"},
      {R"(C:\web\a.b.htm)", ".htm", "a.b.htm", R"(C:\web\)", "a.b"},
      {"/home/u/page.html", ".html", "page.html", "/home/u/", "page"},
      {R"(docs.old\readme)", "", "readme", R"(docs.old\)", "readme"},
      {"dir.d/readme", "", "readme", "dir.d/", "readme"},
      {"name.", ".", "name.", "", "name"},
      {".html", ".html", ".html", "", ""},
      {"O:P", "", "P", "O:", "P"},
      {"ends:", "", "", "ends:", ""},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractFileExt(c.name), c.ext);
    EXPECT_EQ(ExtractFileName(c.name), c.withoutFolder);
    EXPECT_EQ(ExtractFilePath(c.name), c.folder);
    EXPECT_EQ(BareName(c.name), c.bare);
  }
}

TEST(FileNames, ChangeFileExtReplacesOrAppends) {
  EXPECT_EQ(ChangeFileExt(R"(C:\web\index.html)", ".tag"), R"(C:\web\index.tag)");
  EXPECT_EQ(ChangeFileExt(R"(docs.old\readme)", ".tag"), R"(docs.old\readme.tag)");
  EXPECT_EQ(ChangeFileExt("", ".tag"), ".tag");
  EXPECT_EQ(ChangeFileExt("a.b.c", ".~"), "a.b.~");
}

}  // namespace
}  // namespace ombrix
