/*
 * Checks Reason, which turns an error about a given file into a short reason to show after that
 * file's name. The cases cover a message naming that file, a message naming some other file,
 * refusals and out of memory.
 */
#include "common/error.h"

#include <gtest/gtest.h>

#include <new>

#include "common/wide_text.h"

namespace ombrix {
namespace {

// The file stands in front of the reason, so the reason does not name it
// again.
TEST(Reason, LeavesOutTheFilesName) {
  const std::string file = "dir/page.html";
  // When the message names the file, only its detail remains, and create or write failures become
  // "cannot write: ...". A message about any other file, here other.html or the backup, is kept
  // with a lowercase first letter. A detail that already says why the write failed gets no "cannot
  // write:" in front.
  const std::pair<Error, const char*> cases[] = {
      {Error("Cannot open file dir/page.html", "No such file or directory"), "No such file or directory"},
      {Error("Cannot create file dir/page.html", "Permission denied"), "cannot write: Permission denied"},
      {Error("Unable to write to dir/page.html", "Disk full"), "cannot write: Disk full"},
      {Error("Cannot create backup file dir/page.~tml", "Input/output error"),
       "cannot create backup file dir/page.~tml: Input/output error"},
      {Error("Cannot open file other.html", "gone"), "cannot open file other.html: gone"},
      {Error("Cannot create file dir/page.html", "cannot create a file in its directory: No such file or directory"),
       "cannot create a file in its directory: No such file or directory"},
  };
  for (const auto& [error, reason] : cases) EXPECT_EQ(Reason(file, error), reason) << error.what();
  EXPECT_EQ(Reason(file, FileRefused("Cannot convert dir/page.html", "its name is its own backup name")),
            "its name is its own backup name");
  EXPECT_EQ(Reason(file, WideTextRefused(file, "UTF-16")), "UTF-16 text; convert it to UTF-8 first");
  // An allocation failure carries no file and no detail, yet still gives a reason.
  EXPECT_EQ(Reason(file, std::bad_alloc()), "out of memory");
}

}  // namespace
}  // namespace ombrix
