/*
 * These tests cover "Save as Default". Each test builds a form in a temporary directory, with its
 * "bin" folder as the program folder and a fake environment rooted in that directory. It fills the
 * lists through the fake window and clicks the menu command. It then checks the window's questions
 * and errors, the file written, and what a later start or a later setup search finds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "setup/setup_search.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "ui/form1.h"

namespace ombrix {
namespace {

using test::FakeWindow;
using Names = std::vector<std::string>;

class SaveAsDefaultTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The program folder has to exist, because Form passes it to the form and one test writes a
    // setup into it.
    std::filesystem::create_directory(dir_ / "bin");
  }
  std::unique_ptr<TForm1> Form(FakeWindow& window, const EnvironmentReader& env) {
    auto form = std::make_unique<TForm1>(window, Names{}, Path("bin") + "/", env);
    // FormCreate is what loads the default setup, so the second form in the first test shows the
    // saved lists only because of this call.
    form->FormCreate();
    return form;
  }
  // The extra variables are added to the fake environment rooted in the temporary directory.
  // Without XDG_CONFIG_HOME, the tests expect the file under home/.config.
  EnvironmentReader Env(std::map<std::string, std::string> extra = {}) {
    return test::FakeEnvironment(dir_.string(), std::move(extra));
  }
};

TEST_F(SaveAsDefaultTest, SavesTheListsWhereTheNextStartFindsThem) {
  FakeWindow window;
  auto form = Form(window, Env());
  window.Items(TagList::Keep) = {"P"};
  window.Items(TagList::Remove) = {"FONT"};
  window.Items(TagList::Empty) = {"TD"};
  form->Click(MenuId::SaveAsDefault1);

  const std::string file = Path("home/.config/ombrix/ombrix.tag");
  // Google Test builds a streamed message only when the check fails, so front() is called only on
  // a non-empty list.
  EXPECT_TRUE(window.errors.empty()) << window.errors.front();
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0].text, "The tag setup is saved as your default setup in\r\n" + file + ".");
  EXPECT_EQ(window.questions[0].icon, Icon::Information);
  // A successful save clears the setup's modified state.
  EXPECT_FALSE(form->SetupModified());
  struct stat st {};
  ASSERT_EQ(::stat(Path("home/.config/ombrix").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // a new folder is the user's alone

  FakeWindow next;
  // A second window started with the same environment must load exactly the lists the first one
  // saved.
  Form(next, Env());
  EXPECT_EQ(next.lists, window.lists);
}

// The user's file comes first in the search, so what "Save as Default"
// writes is what the next start loads, whatever lies beside the program.
TEST_F(SaveAsDefaultTest, FollowsXdgConfigHomeAndWinsOverASetupBesideTheProgram) {
  // With no user file yet, this setup beside the program is the one the form loads at start.
  WriteBytes("bin/ombrix.tag", "[KeepTags]\r\n0 =OLD\r\n");
  FakeWindow window;
  const auto env = Env({{"XDG_CONFIG_HOME", Path("cfg")}});
  auto form = Form(window, env);
  window.Items(TagList::Remove) = {"B"};
  form->Click(MenuId::SaveAsDefault1);
  // The lists as they stand: the setup beside the program, and B.
  EXPECT_EQ(ReadBytes("cfg/ombrix/ombrix.tag"), "[KeepTags]\r\n0 =OLD\r\n[RemoveTags]\r\n0 =B\r\n");
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0].text,
            "The tag setup is saved as your default setup in\r\n" + Path("cfg/ombrix/ombrix.tag") + ".");
  // Once the user file exists, the search returns it ahead of bin/ombrix.tag.
  EXPECT_EQ(FindDefaultSetupFile(Path("bin/"), env), Path("cfg/ombrix/ombrix.tag"));
}

TEST_F(SaveAsDefaultTest, AnExistingDefaultIsReplacedOnlyWhenTheUserSaysSo) {
  std::filesystem::create_directories(dir_ / "cfg/ombrix");
  WriteBytes("cfg/ombrix/ombrix.tag", "[KeepTags]\r\n0 =OLD\r\n");
  FakeWindow window;
  auto form = Form(window, Env({{"XDG_CONFIG_HOME", Path("cfg")}}));
  window.Items(TagList::Remove) = {"B"};
  // No comes first, so the file still lacks [RemoveTags] after it; the Yes round then writes the
  // section. Clearing the questions each round keeps index 0 on the current question.
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    window.answers = {answer};
    form->Click(MenuId::SaveAsDefault1);
    EXPECT_EQ(window.questions[0].text, "Replace your default tag setup in\r\n" + Path("cfg/ombrix/ombrix.tag") + " ?");
    EXPECT_EQ(ReadBytes("cfg/ombrix/ombrix.tag").find("[RemoveTags]") != std::string::npos, answer == Answer::Yes);
    window.questions.clear();
  }
}

TEST_F(SaveAsDefaultTest, WithoutAConfigurationFolderNothingIsWritten) {
  FakeWindow window;
  // The environment is built from an empty map, and the test expects one error naming the
  // configuration folder and no question.
  auto form = Form(window, FixedEnvironment({}));
  window.Items(TagList::Remove) = {"B"};
  form->Click(MenuId::SaveAsDefault1);
  ASSERT_EQ(window.errors.size(), 1u);
  EXPECT_NE(window.errors[0].find("configuration folder"), std::string::npos) << window.errors[0];
  EXPECT_TRUE(window.questions.empty());
}

}  // namespace
}  // namespace ombrix
