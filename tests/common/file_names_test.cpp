/*
 * Checks the file name helpers on Windows-style and POSIX paths. A name is split at the last '\\',
 * '/' or ':' into folder and file name, and an extension counts only if its dot comes after that
 * split.
 */
#include "common/file_names.h"

#include <gtest/gtest.h>

namespace ombrix {
namespace {

struct NameCase {
  const char* name;
  const char* ext;
  const char* withoutFolder;
  const char* bare;
};

TEST(FileNames, SplitsNamesByTheLastDelimiter) {
  // In "docs.old\\readme" the only dot comes before the last delimiter, so there is no extension.
  // ".html" is all extension, so its bare name is empty, and "ends:" has no file name at all.
  const NameCase cases[] = {
      {R"(C:\web\index.html)", ".html", "index.html", "index"},
      {R"(C:\web\a.b.htm)", ".htm", "a.b.htm", "a.b"},
      {"/home/u/page.html", ".html", "page.html", "page"},
      {R"(docs.old\readme)", "", "readme", "readme"},
      {"dir.d/readme", "", "readme", "readme"},
      {"name.", ".", "name.", "name"},
      {".html", ".html", ".html", ""},
      {"O:P", "", "P", "P"},
      {"ends:", "", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractFileExt(c.name), c.ext);
    EXPECT_EQ(ExtractFileName(c.name), c.withoutFolder);
    EXPECT_EQ(BareName(c.name), c.bare);
  }
}

TEST(FileNames, ChangeFileExtReplacesOrAppends) {
  EXPECT_EQ(ChangeFileExt(R"(C:\web\index.html)", ".tag"), R"(C:\web\index.tag)");
  EXPECT_EQ(ChangeFileExt(R"(docs.old\readme)", ".tag"), R"(docs.old\readme.tag)");
  EXPECT_EQ(ChangeFileExt("", ".tag"), ".tag");
  // Only the last extension is replaced. A name without an extension gets the new one appended, as
  // in the cases above.
  EXPECT_EQ(ChangeFileExt("a.b.c", ".~"), "a.b.~");
}

}  // namespace
}  // namespace ombrix
