/*
 * Checks that FileText reads all of a file larger than five mebibytes up to its first NUL byte,
 * keeping the CR LF break before it, returns empty text for an empty file and throws for a missing
 * one.
 */
#include "harvest/file_text.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace ombrix {
namespace {

using namespace std::string_literals;

class FileTextTest : public test::TempDirTest {};

TEST_F(FileTextTest, ReadsTheWholeFileUpToTheFirstNul) {
  const std::string big(5u << 20, 'x');
  WriteBytes("a.html", big + "\r\nend\0after\n"s);
  EXPECT_EQ(FileText(Path("a.html")).Text(), big + "\r\nend");
  WriteBytes("b.html", "");
  EXPECT_EQ(FileText(Path("b.html")).Text(), "");
  EXPECT_THROW(FileText(Path("missing.html")), std::exception);
}

}  // namespace
}  // namespace ombrix
