/*
 * These tests cover "reopen in another encoding". SetUp opens page.html, a one-line file with a
 * non-ASCII byte, through the open dialog. Each test then calls Encoding1Click and checks the
 * editor's lines, the encoding shown and the modified flag. The cases are: a file that is reread,
 * unsaved edits that trigger the save/discard/cancel question, and a new document with no file,
 * where only the label changes.
 */
#include <gtest/gtest.h>

#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "ui/form1.h"

namespace ombrix {
namespace {

using test::FakeWindow;
using Names = std::vector<std::string>;

class ReopenTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteBytes("page.html", "caf\xe9\n");
    window.openDialogResults.push_back({true, {Path("page.html")}});
    form.Click(MenuId::OpenHTML1);
  }
  void Type(const std::string& line) {
    // Adding a line alone does not mark the document modified; Memo1Edited is the notification
    // that does.
    window.document.push_back(line);
    form.Memo1Edited();
  }

  FakeWindow window;
  TForm1 form{window, {}, "", test::FakeEnvironment()};
};

TEST_F(ReopenTest, TheFileIsReadAgainInTheChosenEncoding) {
  window.document = {"damaged"};  // the file's bytes, not what the editor holds, come back
  form.Encoding1Click("ISO-8859-15");
  EXPECT_TRUE(window.questions.empty());
  EXPECT_EQ(window.document, Names{"caf\xe9"});
  EXPECT_EQ(window.documentEncoding, "ISO-8859-15");
  EXPECT_FALSE(form.DocumentModified());
}

TEST_F(ReopenTest, UnsavedEditsAreOfferedForSavingFirst) {
  Type("typed");
  window.answers = {Answer::Cancel};
  form.Encoding1Click("KOI8-R");
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0].buttons, Buttons::SaveDiscardCancel);
  EXPECT_EQ(window.document, (Names{"caf\xe9", "typed"}));
  // Cancel changes nothing: the edit stays, and the encoding keeps the empty value that opening
  // left.
  EXPECT_EQ(window.documentEncoding, "");
  EXPECT_TRUE(form.DocumentModified());

  // Discard drops the typed line and rereads the file's bytes under the new encoding.
  window.answers = {Answer::Discard};
  form.Encoding1Click("KOI8-R");
  EXPECT_EQ(window.document, Names{"caf\xe9"});
  EXPECT_EQ(window.documentEncoding, "KOI8-R");
  EXPECT_FALSE(form.DocumentModified());
}

TEST_F(ReopenTest, ADocumentWithoutAFileKeepsItsBytesAndAsksNothing) {
  form.Click(MenuId::New1);
  // The typed bytes must come back unchanged, since no file exists to reread.
  Type("\xc3\xa9t\xc3\xa9");
  form.Encoding1Click("windows-1252");
  EXPECT_TRUE(window.questions.empty());
  EXPECT_EQ(window.document, Names{"\xc3\xa9t\xc3\xa9"});
  EXPECT_EQ(window.documentEncoding, "windows-1252");
  // Relabelling the encoding does not clear the modified state the typing set.
  EXPECT_TRUE(form.DocumentModified());
}

}  // namespace
}  // namespace ombrix
