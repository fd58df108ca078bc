/*
 * Runs the ombrix-strip tool through RunStripTool and checks its exit status, standard output and
 * standard error in three ways: filtering standard input to standard output when given "-",
 * rejecting bad options or printing help, and converting named files in place with a backup beside
 * each. The file test runs in a temporary folder and mixes good names with a missing file and a
 * folder, to show that one failure does not stop the rest.
 */
#include <gtest/gtest.h>

#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ombrix {
namespace {

using test::RunStripTool;

TEST(StripTool, FiltersStandardInputToStandardOutput) {
  // In the expected output the font tags go and their text stays, the td tag loses its attribute
  // even though it sits on the next line, the &nbsp; is dropped, the blank line is gone and "--lf"
  // gives LF ends.
  const auto r = RunStripTool({"--no-setup", "--remove", "font", "--empty", "td", "--nbsp", "--lf", "-"},
                              "<font color=red>Hi</font> there&nbsp;!\r\n\r\n<td\nwidth=5>x\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Hi there!\n<td>x\n");
  EXPECT_EQ(r.err, "");

  // CR LF by default, and the empty name removes a "<" that names nothing.
  const auto crlf = RunStripTool({"--no-setup", "--remove", ""}, "a < b> c\n");
  // "< b>" goes as a whole, so the spaces on either side of it both remain.
  EXPECT_EQ(crlf.out, "a  c\r\n");
}

// An unknown option and a "--remove" without its value both give status 2, a message on standard
// error and nothing on standard output.
TEST(StripTool, UsageErrorsExitWithTwo) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"}, {"--remove"}}) {
    const auto r = RunStripTool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("ombrix-strip:"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  const auto help = RunStripTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: ombrix-strip"), std::string::npos);
}

class StripToolFiles : public test::TempDirTest {};

TEST_F(StripToolFiles, ConvertsEveryFileItCanAndReportsTheOthers) {
  WriteBytes("a.html", "<b>one</b>\n");
  WriteBytes("c.htm", "<b>two</b>\n");
  std::filesystem::create_directory(dir_ / "folder");
  // The third argument makes dir_ the working folder. c.htm comes after both failures and must
  // still be converted.
  const auto r = RunStripTool({"--no-setup", "--remove", "b", "a.html", "missing.html", "folder", "c.htm"}, "", dir_.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadBytes("a.html"), "one\r\n");
  EXPECT_EQ(ReadBytes("a.~tml"), "<b>one</b>\n");
  EXPECT_EQ(ReadBytes("c.htm"), "two\r\n");
  EXPECT_NE(r.err.find("Cannot open file missing.html"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Cannot open file folder"), std::string::npos) << r.err;
  // One line for each name that could not be opened, and none for the converted files.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  EXPECT_FALSE(Exists("missing.~tml"));
}

}  // namespace
}  // namespace ombrix
