#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "harvest/collect_tags.h"
#include "setup/tag_setup.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ombrix {
namespace {

using test::RunStripTool;
using Names = std::vector<std::string>;

constexpr const char* kPage = "<HTML><BODY><!-- c --><FONT face=x>Hi</FONT>\n<TD\nclass=y><b>x</b></td></BODY>\n";

class StripToolSetup : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteBytes("page.html", kPage);
  }

  // The names the harvester collects from page.html, one per line.
  std::string HarvestedNames() {
    PassObserver quiet;
    std::string out;
    for (const auto& name : CollectTags(Path("page.html"), TagSetup{}, quiet)) out += name + "\n";
    return out;
  }
};

TEST_F(StripToolSetup, SetupFileDrivesTheStripAndOptionsAddToIt) {
  WriteBytes("s.tag", "[RemoveTags]\n0=font\n[EmptyTags]\n0=td\n");
  const auto withSetup = RunStripTool({"--setup", Path("s.tag"), "--remove", "b", "--eol=lf"}, kPage);
  const auto byHand =
      RunStripTool({"--no-setup", "--remove", "font", "--remove", "b", "--empty", "td", "--eol=lf"}, kPage);
  EXPECT_EQ(withSetup.status, 0) << withSetup.err;
  EXPECT_EQ(withSetup.out, byHand.out);
  EXPECT_EQ(withSetup.out.find("FONT"), std::string::npos) << withSetup.out;
  EXPECT_NE(withSetup.out.find("<TD>"), std::string::npos) << withSetup.out;
}

// The shipped page with its shipped setup: no tag of the Remove list may
// survive, also where removed tags stand side by side ("<CENTER><FONT ...>").
TEST_F(StripToolSetup, TheShippedExampleLosesEveryTagOfItsRemoveList) {
  const std::string examples = OMBRIX_EXAMPLES_DIR;
  const auto r = RunStripTool({"--setup", examples + "/legacy.tag", "--eol=lf"}, ReadBytes(examples + "/legacy.html"));
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* gone : {"<CENTER", "<FONT", "</FONT", "<META", "<!--"})
    EXPECT_EQ(r.out.find(gone), std::string::npos) << gone << " in\n" << r.out;
  EXPECT_NE(r.out.find("<B>Harbour Street Bakery</B>"), std::string::npos) << r.out;
}

TEST_F(StripToolSetup, NamedSetupThatDoesNotExistIsAnError) {
  const auto missing = RunStripTool({"--setup", Path("missing.tag")}, kPage);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find(Path("missing.tag")), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");

  WriteBytes("s.tag", "");
  for (const Names& args : {Names{"--setup", Path("s.tag"), "--no-setup"}, Names{"--harvest", "a", "--harvest", "b"}})
    EXPECT_EQ(RunStripTool(args, kPage).status, 2);
}

// A setup that is there but no file says what it is, not that it is missing.
TEST_F(StripToolSetup, NamedSetupThatIsNoRegularFileSaysWhatItIs) {
  ASSERT_EQ(::mkfifo(Path("fifo.tag").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_ / "folder.tag");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketName = "sock.tag";
  socketName.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_GE(sock, 0);
  const std::pair<std::string, std::string> cases[] = {
      {"fifo.tag", "it is a FIFO, not a regular file"},    {"folder.tag", "it is a directory"},
      {"/dev/null", "it is a device, not a regular file"}, {"sock.tag", "it is a socket, not a regular file"},
      {"missing.tag", "tag setup file does not exist"},
  };
  // bind names the socket relative to the current folder.
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  const bool bound = ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  std::filesystem::current_path(here);
  ASSERT_TRUE(bound);
  for (const auto& [file, reason] : cases) {
    const auto r = RunStripTool({"-s", file}, kPage, dir_.string());
    EXPECT_EQ(r.status, 2) << file;
    EXPECT_EQ(r.err, "ombrix-strip: " + file + ": " + reason + "\n");
    EXPECT_EQ(r.out, "");
  }
  ::close(sock);
}

TEST_F(StripToolSetup, HarvestPrintsTheKeepListAndLeavesStandardInputAlone) {
  const auto r = RunStripTool({"--harvest", Path("page.html"), "--eol=lf"}, "<ZZZ>from standard input\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, HarvestedNames());

  const auto missing = RunStripTool({"--harvest", Path("missing.html")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "ombrix-strip: " + Path("missing.html") + ": No such file or directory\n");
}

TEST_F(StripToolSetup, HarvestReadsStandardInputAndCountsMostFrequentFirst) {
  const auto fromInput = RunStripTool({"--harvest", "-"}, kPage);
  EXPECT_EQ(fromInput.status, 0) << fromInput.err;
  EXPECT_EQ(fromInput.out, HarvestedNames());

  const auto counted =
      RunStripTool({"--harvest=-", "--count"}, "<b>x</b><i>y</i><B>z</b><p>\n<!-- a --><i>w</i><!-- b -->\n");
  // End tags count for their names; equal counts keep the Keep list's order.
  EXPECT_EQ(counted.out, "B\t4\nI\t4\n<!--\t2\nP\t1\n");
}

TEST_F(StripToolSetup, HarvestListsEachTagsAttributesMostFrequentFirst) {
  const auto r = RunStripTool({"--harvest=-", "--attributes"},
                              "<a href=x CLASS=c>a</a><img src='a b' alt=\"x\"/>\n<A title=t\nhref=y><a =z>\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "A\thref\t2\nA\t=z\t1\nA\tclass\t1\nA\ttitle\t1\nIMG\talt\t1\nIMG\tsrc\t1\n");
}

// --drop and --keep-attr add to the setup's Drop list and kept attributes,
// which --save-setup writes in their own sections.
TEST_F(StripToolSetup, DropAndKeptAttributesComeFromTheSetupAndTheOptions) {
  WriteBytes("s.tag", "[EmptyTags]\n0=a\n[DropTags]\n0=script\n[KeepAttributes]\na=href\n");
  const std::string page = "<a href=x class=c title=t>go</a> <script>f('<a>')</script> <style>p{}</style>s\n";
  const auto r = RunStripTool({"-s", Path("s.tag"), "--drop=style", "--keep-attr=a:title", "--eol=lf"}, page);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "<a href=x title=t>go</a> s\n");

  const auto saved = RunStripTool({"--no-setup", "--empty=img", "--drop=script", "--keep-attr=img:src,alt",
                                   "--keep-attr=img:width", "--save-setup=-"});
  EXPECT_EQ(saved.out, "[EmptyTags]\r\n0 =img\r\n[DropTags]\r\n0 =script\r\n[KeepAttributes]\r\nimg=src alt width\r\n");
  for (const char* bad : {"--keep-attr=img", "--keep-attr=:src", "--keep-attr=img:", "--attributes"})
    EXPECT_EQ(RunStripTool({"--no-setup", bad}).status, 2) << bad;
}

// An element never closed would take the rest of the page with it: the
// filter writes what came before and fails, -i leaves the file as it was.
TEST_F(StripToolSetup, AnElementNeverClosedLosesNothing) {
  const std::string page = "a\n<b>b</b> <script>\nx\n";
  WriteBytes("u.html", page);
  const std::string message = "<SCRIPT> opened at line 2 is never closed";
  const auto filter = RunStripTool({"--no-setup", "--drop=script", "--remove=b", "--eol=lf", Path("u.html")});
  EXPECT_EQ(filter.status, 1);
  EXPECT_EQ(filter.out, "a\nb \n");
  EXPECT_EQ(filter.err, "ombrix-strip: " + Path("u.html") + ": " + message + "\n");

  const auto inPlace = RunStripTool({"--no-setup", "--drop=script", "-i", Path("u.html")});
  EXPECT_EQ(inPlace.status, 1);
  EXPECT_EQ(inPlace.err, "ombrix-strip: " + Path("u.html") + ": " + message + "; left as it is\n");
  EXPECT_EQ(ReadBytes("u.html"), page);
  EXPECT_FALSE(Exists("u.~tml"));

  // The check stops at the first line that differs, before it could know.
  EXPECT_EQ(RunStripTool({"--no-setup", "--drop=script", "--check", Path("u.html")}).status, 1);
}

TEST_F(StripToolSetup, SaveSetupToStandardOutputWritesTheFileText) {
  const auto r = RunStripTool({"--no-setup", "--remove", "font", "--remove", "B", "--empty", "td", "--save-setup=-"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "[RemoveTags]\r\n0 =B\r\n1 =font\r\n[EmptyTags]\r\n0 =td\r\n");
}

TEST_F(StripToolSetup, HarvestEmptiesTheSetupAndSaveSetupWritesTheResult) {
  WriteBytes("s.tag", "[KeepTags]\n0=OLD\n[RemoveTags]\n0=OLD\n[EmptyTags]\n0=OLD\n");
  const auto r = RunStripTool({"--setup", Path("s.tag"), "--remove", "font", "--harvest", Path("page.html"),
                               "--save-setup", Path("out.tag"), "--eol=lf"},
                              "<ZZZ>from standard input\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, HarvestedNames());

  const auto saved = LoadTagSetup(Path("out.tag"));
  ASSERT_TRUE(saved.has_value());
  std::string keep;
  for (const auto& name : saved->keep) keep += name + "\n";
  EXPECT_EQ(keep, HarvestedNames());
  EXPECT_EQ(saved->remove, Names{"font"});
  EXPECT_EQ(saved->empty, Names{});
}

TEST_F(StripToolSetup, SaveSetupAloneDoesNotReadStandardInput) {
  const auto r = RunStripTool({"--no-setup", "--remove", "a", "--empty", "td", "--save-setup", Path("out.tag")},
                              "<b>from standard input</b>\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadBytes("out.tag"), "[RemoveTags]\r\n0 =a\r\n[EmptyTags]\r\n0 =td\r\n");
}

// The default setup is the one beside the program, not the one in the
// current folder; a copy of the program gets a folder of its own.
// The user's own setup wins; the file beside the program counts only in a
// build tree, never for an installed program (/usr/bin/ombrix.tag), and the
// current folder never does.
TEST_F(StripToolSetup, DefaultSetupComesFromTheUserThenTheBuildTree) {
  std::filesystem::create_directories(dir_ / "bin");
  std::filesystem::create_directories(dir_ / "home" / "ombrix");
  std::filesystem::copy_file(OMBRIX_STRIP_EXE, dir_ / "bin" / "ombrix-strip");
  WriteBytes("bin/ombrix.tag", "[RemoveTags]\n0=b\n");
  WriteBytes("ombrix.tag", "[RemoveTags]\n0=i\n");
  WriteBytes("in.html", "<b>x</b> <i>y</i> <u>z</u>\n");
  auto run = [&](const std::string& options) {
    const std::string cmd = "cd '" + dir_.string() + "' && XDG_CONFIG_HOME='" + Path("home") +
                            "' XDG_CONFIG_DIRS=/nonexistent bin/ombrix-strip --eol=lf " + options +
                            " <in.html >out.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return ReadBytes("out.txt");
  };
  EXPECT_EQ(run(""), "<b>x</b> <i>y</i> <u>z</u>\n");  // installed: nothing beside it counts
  std::filesystem::create_directory(dir_ / "bin" / "CMakeFiles");
  EXPECT_EQ(run(""), "x <i>y</i> <u>z</u>\n");
  WriteBytes("home/ombrix/ombrix.tag", "[RemoveTags]\n0=u\n");
  EXPECT_EQ(run(""), "<b>x</b> <i>y</i> z\n");
  EXPECT_EQ(run("--no-setup"), "<b>x</b> <i>y</i> <u>z</u>\n");
}

}  // namespace
}  // namespace ombrix
