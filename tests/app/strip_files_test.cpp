/*
 * Checks which names a folder walk takes: with no include patterns, only names with an htm, html,
 * shtm or shtml extension in any letter case; with patterns, only names matching them; and backup
 * names never, even when a pattern matches.
 */
#include "app/strip_files.h"

#include <gtest/gtest.h>

namespace ombrix::strip {
namespace {

TEST(StripFiles, AWalkTakesPagesOrTheIncludedNamesButNeverBackups) {
  const std::vector<std::string> none, text{"*.txt", "READ*"};
  const struct {
    const char* name;
    bool page, included;
  } cases[] = {
      {"a.html", true, false},         {"B.HTM", true, false},
      {"c.sHtMl", true, false},        {"d.shtm", true, false},
      {"e.htmx", false, false},        {"f.h", false, false},
      {"html", false, false},          {"notes.txt", false, true},
      {"README", false, true},         {"page.~tml", false, false},
      {"page.html.~2~", false, false}, {"README~", false, false},
      {"x.~", false, false},           {".ombrix-a.html.12-0", false, false},
      {".ombrix-x.html", true, false},
  };
  // Each name is tried twice, once per rule; README~ matches READ* yet is refused as a backup.
  for (const auto& c : cases) {
    EXPECT_EQ(WalkTakes(c.name, none), c.page) << c.name;
    EXPECT_EQ(WalkTakes(c.name, text), c.included) << c.name;
  }
}

}  // namespace
}  // namespace ombrix::strip
