/*
 * Gives each test a fresh folder made by mkdtemp under the system temporary directory. On teardown
 * it walks the folder and fails the test for each leftover helper file, then restores owner
 * permissions and deletes the folder. WriteBytes and ReadBytes open files in binary mode, so NUL
 * bytes and line breaks pass through unchanged.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace ombrix::test {

void TempDirTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ombrix-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards. If
  // mkdtemp fails, ASSERT returns from SetUp and dir_ stays empty.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

namespace {
// A helper file's name: ".ombrix-", a name, ".PID-N". A page whose name
// merely starts like one is a user's.
bool IsHelper(const std::string& name) {
  // regex_match must fit the whole name, so ".ombrix-x.12-3" counts as a helper and
  // ".ombrix-page.html" does not.
  static const std::regex helper(R"(\.ombrix-.*\.[0-9]+-[0-9]+)");
  return std::regex_match(name, helper);
}
}  // namespace

void TempDirTest::TearDown() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ec))
    EXPECT_FALSE(IsHelper(entry.path().filename().string())) << "stray temporary file " << entry.path();
  // Gives the owner full rights on the folder again so remove_all can enter and empty it. Errors
  // from both calls go to ec and are ignored.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(dir_, ec);
}

void TempDirTest::WriteBytes(const std::string& name, const std::string& bytes) const {
  std::ofstream out(dir_ / name, std::ios::binary);
  out << bytes;
}

std::string TempDirTest::ReadBytes(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace ombrix::test
