#include "conversion/conversion_group.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace ombrix {
namespace {

class ConversionGroupTest : public test::TempDirTest {
 protected:
  // Prepares the file's conversion with `group`'s sync and adds it.
  void Prepare(const std::string& name, ConversionGroup& group) {
    auto conversion = std::make_unique<InPlaceConversion>(Path(name), run);
    ASSERT_EQ(conversion->Prepare(setup, quiet, "\n", &group.Sync()), ConversionOutcome::Converted);
    group.Add(std::move(conversion));
  }
  std::size_t Entries() const { return std::distance(std::filesystem::directory_iterator(dir_), {}); }

  ConversionRun run;
  TagSetup setup{{}, {"b"}, {}, false};
  PassObserver quiet;
};

// Until the group commits, every file keeps its old text; then all are
// converted, and one whose backup cannot be made fails alone.
TEST_F(ConversionGroupTest, NothingIsMovedBeforeTheCommitAndEachFileFailsAlone) {
  for (const char* name : {"a.html", "b.html", "c.html"}) WriteBytes(name, "<b>x</b>\n");
  std::filesystem::create_directories(dir_ / "b.~tml" / "in");  // b's backup name is taken by a folder
  ConversionGroup first, second;
  Prepare("a.html", first);
  Prepare("b.html", first);
  Prepare("c.html", second);
  first.Absorb(std::move(second));
  EXPECT_EQ(first.Size(), 3u);
  EXPECT_EQ(second.Size(), 0u);
  EXPECT_EQ(ReadBytes("a.html"), "<b>x</b>\n");
  EXPECT_EQ(Entries(), 4u);  // the three pages and b's folder: the new texts wait unnamed

  std::vector<std::string> done;
  first.Commit([&](std::size_t place, InPlaceConversion& conversion, std::exception_ptr error) {
    done.push_back(std::to_string(place) + (error ? " failed " : " ") + conversion.BackupFileName());
  });
  EXPECT_EQ(done, (std::vector<std::string>{"0 " + Path("a.~tml"), "1 failed ", "2 " + Path("c.~tml")}));
  EXPECT_EQ(ReadBytes("a.html"), "x\n");
  EXPECT_EQ(ReadBytes("b.html"), "<b>x</b>\n");
  EXPECT_EQ(ReadBytes("c.~tml"), "<b>x</b>\n");
  EXPECT_EQ(first.Size(), 0u);
}

TEST_F(ConversionGroupTest, ADroppedGroupLeavesEveryFileAsItWas) {
  WriteBytes("a.html", "<b>x</b>\n");
  {
    ConversionGroup group;
    Prepare("a.html", group);
  }
  EXPECT_EQ(ReadBytes("a.html"), "<b>x</b>\n");
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
}  // namespace ombrix
