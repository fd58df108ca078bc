/*
 * These tests drive TForm1 through a FakeWindow. They check which page and grouped tool buttons a
 * command selects, and how opening a menu enables Save, Save as Default and Strip from the three
 * lists. They check Escape, closing and Exit while a stripping pass runs, F1 help contexts, the
 * web link, error message text and commands refused during a pass. A pass yields to the window's
 * event hook, which counts yields, so tests inject clicks or keys partway through a pass. Several
 * tests read the window's recorded questions, help calls, errors and opened addresses.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

#include "common/error.h"
#include "support/fake_window.h"
#include "ui/form1.h"
#include "ui/program_info.h"

namespace ombrix {
namespace {

using test::FakeWindow;

class Form1Test : public ::testing::Test {
 protected:
  // Lines are numbered from 1, so "line N" sits at index N-1.
  void Lines(int count) {
    for (int i = 1; i <= count; ++i) window.document.push_back("line " + std::to_string(i));
  }
  // Runs `action` in the first yield of a pass only.
  void AtFirstYield(std::function<void()> action) {
    // onEvents runs on every yield, and the action fires only when the yield count is 1, so it
    // runs once per pass.
    window.onEvents = [action](FakeWindow& w) {
      if (w.yields == 1) action();
    };
  }

  FakeWindow window;
  TForm1 form{window, {}, "", test::FakeEnvironment()};
};

struct PageCase {
  const char* name;
  std::function<void(TForm1&)> command;
  Page page;
  bool viewDown, setupDown;
};

class PageSwitching : public Form1Test, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageSwitching, ShowsItsPageAndSetsBothGroupedButtons) {
  const PageCase& c = GetParam();
  // Both buttons start in the opposite of the expected state, and the page starts on Batch, so a
  // command that left them alone would fail.
  window.page = Page::Batch;
  window.buttonDown = {{ToolButton::ViewHtml, !c.viewDown}, {ToolButton::SetupTags, !c.setupDown}};
  c.command(form);
  EXPECT_EQ(window.page, c.page);
  EXPECT_EQ(window.buttonDown[ToolButton::ViewHtml], c.viewDown);
  EXPECT_EQ(window.buttonDown[ToolButton::SetupTags], c.setupDown);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PageSwitching,
    ::testing::Values(
        PageCase{"ViewHtml", [](TForm1& f) { f.Click(MenuId::HTML1); }, Page::View, true, false},
        PageCase{"SetupTags", [](TForm1& f) { f.Click(MenuId::Setup1); }, Page::Setup, false, true},
        PageCase{"About", [](TForm1& f) { f.Click(MenuId::About1); }, Page::About, false, false},
        PageCase{"FileMenuOpens", [](TForm1& f) { f.HTMLTags1Click(MenuId::FileMenu); }, Page::View, true, false},
        PageCase{"SetupMenuOpens", [](TForm1& f) { f.HTMLTags1Click(MenuId::SetupMenu); }, Page::Setup, false, true},
        PageCase{"StripTags", [](TForm1& f) { f.Click(MenuId::StripTags1); }, Page::View, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// These are the item counts for the Keep, Remove and Empty lists, and whether the three menu items
// should end up enabled.
struct ListsCase {
  std::size_t keep, remove, empty;
  bool enabled;
};

class EnablingRule : public Form1Test, public ::testing::WithParamInterface<ListsCase> {};

TEST_P(EnablingRule, SaveAndStripFollowTheThreeLists) {
  const ListsCase& c = GetParam();
  window.Items(TagList::Keep).assign(c.keep, "b");
  window.Items(TagList::Remove).assign(c.remove, "font");
  window.Items(TagList::Empty).assign(c.empty, "p");
  for (MenuId menu : {MenuId::FileMenu, MenuId::SetupMenu}) {
    for (MenuItem item : {MenuItem::Save, MenuItem::SaveAsDefault, MenuItem::StripTags}) {
      // The item is preset to the opposite of the expectation on every round, so the check sees
      // the value that opening the menu set.
      window.menuEnabled[item] = !c.enabled;
      form.HTMLTags1Click(menu);
      EXPECT_EQ(window.menuEnabled[item], c.enabled) << MenuEntryOf(menu).name;
    }
  }
}

// By this table, the items are enabled when any of the three lists holds an entry, and disabled
// only when all are empty.
INSTANTIATE_TEST_SUITE_P(Lists, EnablingRule,
                         ::testing::Values(ListsCase{0, 0, 0, false}, ListsCase{0, 0, 3, true},
                                           ListsCase{1, 0, 0, true}, ListsCase{0, 1, 0, true},
                                           ListsCase{2, 2, 2, true}));

TEST_F(Form1Test, TheStripButtonRunsWhateverTheListsHold) {
  // With all lists empty, the pass still changes the text: double spaces collapse, the comment
  // gets spaces inside its markers and the empty line is dropped.
  window.document = {"a  <!--b-->", "", "c"};
  form.Click(MenuId::StripTags1);
  // The item reads disabled here, yet the click above still stripped the document.
  EXPECT_FALSE(window.menuEnabled[MenuItem::StripTags]);
  EXPECT_EQ(window.document, (std::vector<std::string>{"a <!-- b -->", "c"}));
}

TEST_F(Form1Test, EscapeAsksOnlyWhileAPassRuns) {
  // Neither Escape falls inside a pass: no event hook is set, so no key arrives mid-pass. The 150
  // tagless lines come back unchanged.
  form.FormKeyDown(kKeyEscape);
  Lines(150);
  form.Click(MenuId::StripTags1);
  form.FormKeyDown(kKeyEscape);
  EXPECT_TRUE(window.questions.empty());
  EXPECT_EQ(window.document.size(), 150u);
}

// Interrupted at its first yield (after line 100), a pass stops one line
// later: the output of lines 1 to 101, the open tag's pending text among
// it, then the lines not reached as they were, with their tags. Escape asks
// first, and No lets the pass finish; closing the window or Exit stops it
// and then closes, once the stripped document is let go.
TEST_F(Form1Test, InterruptingAPassAtItsFirstYield) {
  // Each row's action runs at the first yield, and the row's answer is the reply to the one
  // question expected.
  const struct {
    const char* what;
    std::function<void(TForm1&)> action;
    Answer answer;
    bool stops;
    bool closes;
    FakeWindow::Question question;
  } rows[] = {
      {"Escape, Yes",
       [](TForm1& f) { f.FormKeyDown(kKeyEscape); },
       Answer::Yes,
       true,
       false,
       {"You want to stop reading the file?", "Stop Reading File", Buttons::YesNo, Icon::Question}},
      {"Escape, No",
       [](TForm1& f) { f.FormKeyDown(kKeyEscape); },
       Answer::No,
       false,
       false,
       {"You want to stop reading the file?", "Stop Reading File", Buttons::YesNo, Icon::Question}},
      {"closing the window",
       [](TForm1& f) { EXPECT_FALSE(f.FormCloseQuery()); },
       Answer::Discard,
       true,
       true,
       {"Save changes to the document?", "Ombrix", Buttons::SaveDiscardCancel, Icon::Question}},
      {"Exit",
       [](TForm1& f) { f.Click(MenuId::Close1); },
       Answer::Discard,
       true,
       true,
       {"Save changes to the document?", "Ombrix", Buttons::SaveDiscardCancel, Icon::Question}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets a fresh window and form, since a pass and a close change both.
    FakeWindow window;
    TForm1 form{window, {}, "", test::FakeEnvironment()};
    for (int i = 1; i <= 250; ++i) window.document.push_back("<b>line " + std::to_string(i));
    // Line 101, the last one a stop processes, leaves an emptied tag open.
    window.document[100] = "<p class=x";
    window.document[101] = "y>text";
    // B is removed, so processed lines lose "<b>" and unreached lines keep it. That is how the
    // checks tell the two apart.
    window.Items(TagList::Remove) = {"B"};
    window.Items(TagList::Empty) = {"P"};
    window.answers = {row.answer};
    // The hook captures row and form by reference; both outlive the Click below within this
    // iteration.
    window.onEvents = [&](FakeWindow& w) {
      if (w.yields == 1) row.action(form);
    };
    form.Click(MenuId::StripTags1);

    ASSERT_GT(window.document.size(), 102u);
    EXPECT_EQ(window.document[99], "line 100");
    if (row.stops) {
      EXPECT_EQ(window.status[0], "Stopped after Line : 101");
      EXPECT_EQ(window.document.size(), 250u);
      // The attributes of the open tag are dropped, because P keeps none in this setup.
      EXPECT_EQ(window.document[100], "<p ");
      EXPECT_EQ(window.document[101], "y>text");
      EXPECT_EQ(window.document[102], "<b>line 103");
      EXPECT_EQ(window.document.back(), "<b>line 250");
    } else {
      EXPECT_EQ(window.status[0], "Processing Line : 250");
      EXPECT_EQ(window.document.back(), "line 250");
    }
    EXPECT_TRUE(form.FOutputLines.empty());  // handed over to the editor, not kept twice
    EXPECT_TRUE(form.DocumentModified());
    EXPECT_FALSE(form.FRunning);
    ASSERT_EQ(window.questions.size(), 1u);
    const auto& q = window.questions.front();
    EXPECT_EQ(q.text, row.question.text);
    EXPECT_EQ(q.caption, row.question.caption);
    EXPECT_EQ(q.buttons, row.question.buttons);
    EXPECT_EQ(q.icon, row.question.icon);
    // Only the close and Exit rows close the window, after the Discard answer lets the stripped
    // document go.
    EXPECT_EQ(window.closed, row.closes);
    // No close request remains queued after the pass ends.
    EXPECT_FALSE(form.ClosePending());
  }
}

TEST_F(Form1Test, F1ShowsTheWindowTopicAndOtherKeysDoNothing) {
  form.FormKeyDown('A');
  // 'A' produces no help call, while F1 asks for the window's context 100.
  form.FormKeyDown(kKeyF1);
  EXPECT_EQ(window.helpCalls, (std::vector<std::string>{"context:100"}));
  EXPECT_TRUE(window.questions.empty());
}

TEST_F(Form1Test, F1OnAMenuItemShowsItsOwnOrItsMenusContext) {
  const std::map<MenuId, int> expected{
      {MenuId::Setup1, 300},           {MenuId::HTML1, 700},   {MenuId::Index1, 100},
      {MenuId::TagsFromHTMLFile, 600}, {MenuId::Close1, 500},  {MenuId::About1, 9999},
      {MenuId::SetupMenu, 600},        {MenuId::ViewMenu, 100}};  // no context at all: the window's topic
  for (const auto& [item, context] : expected) {
    // The calls are cleared each round, so each item is checked on its own.
    window.helpCalls.clear();
    form.MenuHelp(item);
    EXPECT_EQ(window.helpCalls, (std::vector<std::string>{"context:" + std::to_string(context)}))
        << MenuEntryOf(item).name;
  }
}

TEST_F(Form1Test, HelpContentsAndIndex) {
  form.Click(MenuId::Contents1);
  EXPECT_EQ(window.helpCalls, (std::vector<std::string>{"contents"}));
  window.helpCalls.clear();
  form.Click(MenuId::Index1);
  // Index sends two help calls, in this order.
  EXPECT_EQ(window.helpCalls, (std::vector<std::string>{"forcefile", "command:SEARCH()"}));
}

// Everything after the first '?' is split at '&' into key=value pairs, and a pair without '=' gets
// an empty value. For "a?x=1&y" the result is {x: "1", y: ""}. Because the loop also runs when
// start equals the size, a trailing '?' or '&' adds an empty key.
std::map<std::string, std::string> QueryKeys(const std::string& address) {
  std::map<std::string, std::string> keys;
  const auto q = address.find('?');
  if (q == std::string::npos) return keys;
  std::size_t start = q + 1;
  while (start <= address.size()) {
    const auto end = std::min(address.find('&', start), address.size());
    const std::string pair = address.substr(start, end - start);
    const auto eq = pair.find('=');
    keys[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    start = end + 1;
  }
  return keys;
}

TEST_F(Form1Test, TheWebLinkAsksAndOpensTheProgramsPageOnOk) {
  form.SetMakerAddress("maker.example.net");
  window.answers = {Answer::Ok};
  form.Label7Click();
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0].text, "Do you want to connect with maker.example.net ?");
  EXPECT_EQ(window.questions[0].caption, "Internet connection");
  EXPECT_EQ(window.questions[0].buttons, Buttons::OkCancel);
  EXPECT_EQ(window.questions[0].icon, Icon::Question);
  ASSERT_EQ(window.openedAddresses.size(), 1u);
  const std::string& page = window.openedAddresses[0];
  // rfind with position 0 tests the prefix only.
  EXPECT_EQ(page.rfind("https://maker.example.net/", 0), 0u) << page;
  const auto keys = QueryKeys(page);
  // There must be exactly two keys: a non-empty id and v equal to the program version.
  ASSERT_EQ(keys.size(), 2u) << page;
  EXPECT_FALSE(keys.at("id").empty());
  EXPECT_EQ(keys.at("v"), kVersion);
}

TEST_F(Form1Test, TheWebLinkOpensNothingOnCancel) {
  form.SetMakerAddress("maker.example.net");
  window.answers = {Answer::Cancel};
  form.Label7Click();
  EXPECT_EQ(window.questions.size(), 1u);
  EXPECT_TRUE(window.openedAddresses.empty());
}

// A build without a web page has no link; should a click still arrive, it
// neither asks nor opens an address with no host.
TEST_F(Form1Test, WithoutAMakerAddressTheWebLinkAsksAndOpensNothing) {
  form.SetMakerAddress("");
  window.answers = {Answer::Ok};
  form.Label7Click();
  EXPECT_TRUE(window.questions.empty());
  EXPECT_TRUE(window.openedAddresses.empty());
}

TEST(ErrorMessageText, AppendsAFullStopAfterACharacterThatSortsAfterIt) {
  // In these cases, a full stop is added after letters, '?', '7' and the byte 0xE9, but not after
  // '.', ')' or '!'. An empty text stays empty.
  const std::pair<std::string, std::string> cases[] = {{"Cannot open file a.html", "Cannot open file a.html."},
                                                       {"Done.", "Done."},
                                                       {"Why?", "Why?."},
                                                       {"Failed (3)", "Failed (3)"},
                                                       {"Stop!", "Stop!"},
                                                       {"Code 7", "Code 7."},
                                                       {"caf\xe9", "caf\xe9."},
                                                       {"", ""}};
  for (const auto& [text, shown] : cases) EXPECT_EQ(ErrorMessageText(text), shown) << text;
}

TEST_F(Form1Test, EveryErrorEndsAtTheErrorDisplay) {
  // Guard has to catch Error, standard exceptions and a thrown int alike, and each one ends as a
  // single error. The int still gets some non-empty text.
  form.Guard([] { throw Error("Cannot create file x.html"); });
  form.Guard([] { throw std::out_of_range("list index out of bounds"); });
  form.Guard([] { throw 42; });
  ASSERT_EQ(window.errors.size(), 3u);
  EXPECT_EQ(window.errors[0], "Cannot create file x.html.");
  EXPECT_EQ(window.errors[1], "list index out of bounds.");
  EXPECT_FALSE(window.errors[2].empty());
}

TEST_F(Form1Test, CommandsAreRefusedWhileAPassYieldsButNavigationWorks) {
  Lines(250);
  // At the first yield, a second strip request comes in; it must be refused, while the switch to
  // the Setup page still goes through.
  AtFirstYield([this] {
    form.Click(MenuId::StripTags1);
    form.Click(MenuId::Setup1);
  });
  form.Click(MenuId::StripTags1);
  EXPECT_EQ(window.editorEnabled, (std::vector<bool>{true, false, true}));  // one pass only
  // The lines hold no tags or empty lines, so the count stays 250 after the one pass.
  EXPECT_EQ(window.document.size(), 250u);
  EXPECT_EQ(window.page, Page::Setup);
  EXPECT_FALSE(form.Busy());
}

TEST_F(Form1Test, ExitClosesTheWindow) {
  // The close query allows closing with nothing modified, but it does not close the window itself;
  // Exit does.
  EXPECT_TRUE(form.FormCloseQuery());
  EXPECT_FALSE(window.closed);
  form.Click(MenuId::Close1);
  EXPECT_TRUE(window.closed);
}

}  // namespace
}  // namespace ombrix
