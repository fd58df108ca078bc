#include <gtest/gtest.h>

#include <filesystem>

#include "setup/tag_setup.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "ui/form1.h"

namespace ombrix {
namespace {

using test::FakeWindow;

// Records whether the window was already closed when an error was shown
// or a question asked.
class OrderWindow : public FakeWindow {
 public:
  std::vector<bool> closedAtError, closedAtQuestion;
  void ShowError(std::string_view text) override {
    closedAtError.push_back(closed);
    FakeWindow::ShowError(text);
  }
  Answer Ask(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) override {
    closedAtQuestion.push_back(closed);
    return FakeWindow::Ask(text, caption, buttons, icon);
  }
};

class StartupTest : public test::TempDirTest {
 protected:
  // The program's folder is the test folder, so "ombrix.tag" there is the
  // default setup.
  void Start(std::vector<std::string> arguments) {
    form = std::make_unique<TForm1>(window, std::move(arguments), dir_.string() + "/",
                                    test::FakeEnvironment(Path("config")));
    form->Guard([this] { form->FormCreate(); });
    form->Guard([this] { form->FormShow(); });
  }
  void SaveDefaultSetup(const std::vector<std::string>& remove) {
    SaveTagSetup(TagSetup{{}, remove, {}}, Path("ombrix.tag"));
  }

  OrderWindow window;
  std::unique_ptr<TForm1> form;
};

TEST_F(StartupTest, WithoutAnArgumentTheWindowWaits) {
  Start({});
  EXPECT_FALSE(form->FCommandLineMode);
  EXPECT_EQ(form->FCurrentFile, "");
  EXPECT_EQ(form->FTagSourceFile, "");
  EXPECT_EQ(window.status[2], "FileName : ");
  EXPECT_TRUE(window.questions.empty());
  EXPECT_FALSE(window.terminated);
  EXPECT_FALSE(window.closed);
  EXPECT_FALSE(form->CommandLineFailed());
}

TEST_F(StartupTest, AnAcceptedFileIsConvertedByTheDefaultSetupAndTheWindowCloses) {
  SaveDefaultSetup({"font"});
  WriteBytes("my page.html", "<font color=red>Hi</font>\r\n\r\n");
  Start({Path("my page.html"), "ignored.txt"});  // a quoted name with blanks arrives as one argument
  EXPECT_EQ(window.status[2], Path("my page.html"));
  EXPECT_TRUE(window.questions.empty());
  EXPECT_TRUE(window.errors.empty());
  EXPECT_TRUE(window.closed);
  EXPECT_FALSE(window.terminated);
  EXPECT_EQ(ReadBytes("my page.html"), "Hi\r\n");
  EXPECT_EQ(ReadBytes("my page.~tml"), "<font color=red>Hi</font>\r\n\r\n");
  EXPECT_TRUE(form->FCommandLineMode);  // never cleared after the conversion
  EXPECT_FALSE(form->CommandLineFailed());
}

// The default setup's Drop list and kept attributes reach the conversion.
TEST_F(StartupTest, TheDefaultSetupDropsElementsAndKeepsAttributes) {
  SaveTagSetup(TagSetup{{}, {}, {"A"}, false, {"SCRIPT"}, {{"A", {"href"}}}}, Path("ombrix.tag"));
  WriteBytes("page.html", "<a href=x.html class=c>x</a>\n<script>\nvar a = '<p>';\n</script>\n");
  Start({Path("page.html")});
  EXPECT_TRUE(window.errors.empty());
  EXPECT_EQ(ReadBytes("page.html"), "<a href=x.html>x</a>\n");  // its own line break
  EXPECT_FALSE(form->CommandLineFailed());
}

// Dropping an element that is never closed would lose the rest of the page.
TEST_F(StartupTest, AFileThatLeavesADropElementOpenIsRefusedAndLeftAsItWas) {
  SaveTagSetup(TagSetup{{}, {"P"}, {}, false, {"SCRIPT"}}, Path("ombrix.tag"));
  const std::string page = "<p>x</p>\n<script>\nvar a;\n";
  WriteBytes("page.html", page);
  Start({Path("page.html")});
  EXPECT_EQ(window.errors, std::vector<std::string>{"Cannot convert " + Path("page.html") +
                                                    ": <SCRIPT> opened at line 2 is never closed; left as it is."});
  EXPECT_EQ(ReadBytes("page.html"), page);
  EXPECT_FALSE(Exists("page.~tml"));
  EXPECT_TRUE(window.closed);
  EXPECT_TRUE(form->CommandLineFailed());
}

TEST_F(StartupTest, ARejectedFileIsLeftAloneButTheDefaultSetupLoads) {
  SaveDefaultSetup({"font"});
  WriteBytes("code.h", "<font>x</font>");
  Start({Path("code.h"), Path("other.html")});
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_TRUE(window.terminated);
  EXPECT_EQ(window.Items(TagList::Remove), (std::vector<std::string>{"font"}));
  EXPECT_EQ(ReadBytes("code.h"), "<font>x</font>");
  EXPECT_FALSE(window.closed);
  EXPECT_TRUE(form->CommandLineFailed());
}

TEST_F(StartupTest, TheUsersOwnSetupWinsOverTheOneBesideTheProgram) {
  std::filesystem::create_directories(dir_ / "config/home/.config/ombrix");
  SaveTagSetup(TagSetup{{}, {"b"}, {}}, Path("config/home/.config/ombrix/ombrix.tag"));
  Start({});
  EXPECT_EQ(window.Items(TagList::Remove), (std::vector<std::string>{"b"}));
  EXPECT_FALSE(form->SetupModified());
  SaveDefaultSetup({"font"});
  Start({});
  EXPECT_EQ(window.Items(TagList::Remove), (std::vector<std::string>{"b"}));
  std::filesystem::remove(Path("config/home/.config/ombrix/ombrix.tag"));
  Start({});
  EXPECT_EQ(window.Items(TagList::Remove), (std::vector<std::string>{"font"}));
}

TEST_F(StartupTest, AStoppedConversionLeavesTheFileAndSaysSoAfterTheWindowClosed) {
  std::string page;
  for (int i = 1; i <= 250; ++i) page += "<font>line " + std::to_string(i) + "\r\n";
  SaveDefaultSetup({"font"});
  WriteBytes("page.html", page);
  window.onEvents = [this](FakeWindow& w) {
    if (w.yields != 1) return;
    w.answers.push_back(Answer::Yes);
    form->FormKeyDown(kKeyEscape);
  };
  Start({Path("page.html")});
  EXPECT_EQ(ReadBytes("page.html"), page);
  EXPECT_FALSE(Exists("page.~tml"));
  EXPECT_TRUE(window.closed);
  ASSERT_EQ(window.questions.size(), 2u);  // the stop question, then the report
  EXPECT_EQ(window.closedAtQuestion, (std::vector<bool>{false, true}));
  EXPECT_EQ(window.questions[1].text,
            "The conversion of " + Path("page.html") + " was stopped.\r\nThe file was left as it was.");
  EXPECT_EQ(window.questions[1].icon, Icon::Information);
  EXPECT_TRUE(window.errors.empty());
  EXPECT_TRUE(form->CommandLineFailed());
}

TEST_F(StartupTest, AConversionThatFailsStillClosesTheWindowFirst) {
  Start({Path("missing.html")});
  EXPECT_TRUE(window.closed);
  ASSERT_EQ(window.errors.size(), 1u);
  EXPECT_EQ(window.errors[0], "Cannot open file " + Path("missing.html") + ".");
  EXPECT_EQ(window.closedAtError, (std::vector<bool>{true}));
  EXPECT_FALSE(Exists("missing.~tml"));
  EXPECT_FALSE(form->Busy());
  EXPECT_FALSE(form->FRunning);
  EXPECT_TRUE(form->CommandLineFailed());
}

struct ExtensionCase {
  const char* argument;
  bool accepted;
  friend void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.argument; }
};

class ExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionTest, WholeExtensionsOfTheDesignFilterAreAcceptedInAnyCase) {
  const ExtensionCase& c = GetParam();
  FakeWindow window;
  TForm1 form(window, {c.argument}, "", test::FakeEnvironment());
  form.FormCreate();
  EXPECT_EQ(form.FCommandLineMode, c.accepted);
  EXPECT_EQ(window.terminated, !c.accepted);
  EXPECT_EQ(form.FCurrentFile, c.argument);
  EXPECT_EQ(window.status[2], c.argument);
  EXPECT_EQ(form.CommandLineFailed(), !c.accepted);
  if (c.accepted) {
    EXPECT_TRUE(window.questions.empty());
  } else {
    ASSERT_EQ(window.questions.size(), 1u);
    const auto& q = window.questions[0];
    EXPECT_EQ(q.text, "The selected file is of an unknown type.\r\nThe program will terminate.");
    EXPECT_EQ(q.caption, "Ombrix: Unknown File Type");
    EXPECT_EQ(q.buttons, Buttons::Ok);
    EXPECT_EQ(q.icon, Icon::Error);
  }
}

// The filter's patterns are *.html, *.htm, *shtm and *shtml.
INSTANTIATE_TEST_SUITE_P(Arguments, ExtensionTest,
                         ::testing::Values(ExtensionCase{"page.html", true}, ExtensionCase{"page.htm", true},
                                           ExtensionCase{"page.shtml", true}, ExtensionCase{"page.shtm", true},
                                           ExtensionCase{"PAGE.HTM", true}, ExtensionCase{"page.Html", true},
                                           ExtensionCase{"page.SHTML", true},
                                           ExtensionCase{R"(C:\web\index.html)", true}, ExtensionCase{"a.b.htm", true},
                                           ExtensionCase{"page.ht", false}, ExtensionCase{"code.h", false},
                                           ExtensionCase{"page.", false}, ExtensionCase{"page.html;", false},
                                           ExtensionCase{"page.htmlx", false}, ExtensionCase{"page.xhtml", false},
                                           ExtensionCase{"pageshtml", false}, ExtensionCase{"readme", false},
                                           ExtensionCase{"--verbose", false}, ExtensionCase{"docs.html/readme", false},
                                           ExtensionCase{"page.txt", false}));

}  // namespace
}  // namespace ombrix
