/*
 * Each test gets a fresh window from the harness in init and closes it in cleanup. Pages are
 * written into a temporary folder and opened through open. open queues the file dialog's answer,
 * clicks the Open menu item, then waits for the window to be active again so that later key
 * presses reach it. Answers to message boxes and file dialogs must be queued with AnswerNextBox or
 * AnswerNextFileDialog before the action that shows them. Results are read back from named child
 * widgets and actions, the window title and the status panel.
 */
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QtTest>

#include "qt_test_main.h"
#include "ui/qt/document_editor.h"
#include "ui/qt/main_window.h"
#include "ui/qt/tag_list_box.h"
#include "ui/qt/tools/dialog_script.h"
#include "ui/qt/window_settings.h"
#include "window_harness.h"

using ombrix::MenuId;
using ombrix::TagList;
using ombrix::qt::DocumentEditor;
using ombrix::test::AnswerNextBox;
using ombrix::test::SeenBox;

// Undo of a strip, Revert, the recent files, tag counts and the session's
// end, driven through the window's keys, menus and boxes.
class WindowReachTest : public QObject, protected ombrix::test::WindowHarness {
  Q_OBJECT

 private slots:
  // Every test writes its pages into the folder, so a folder that could not be made fails the test
  // at once.
  void init() {
    OpenWindow();
    QVERIFY(folder.isValid());
  }
  void cleanup() { CloseWindow(); }

  // Ctrl+Z right after a strip gives back every byte the page had, as
  // saving it shows; Ctrl+Y strips again.
  void ctrlZUndoesAStripByteForByte() {
    // Waits until the window is active before any key is sent to its handle.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The page mixes upper and lower case tags, CRLF line ends, a blank line and non-ASCII bytes,
    // so the final save can show that undo restores the exact bytes and not just an equal-looking
    // text.
    const QByteArray page = "<b>one</b> caf\xE9\r\n<B>two</B>\r\n\r\nthree <b>\xFF\xFE</b>\r\n";
    const QString in = write("page.html", page);
    open(in);
    // Only B is listed, yet the lower-case b tags go as well, as the stripped text checked below
    // shows.
    window->Adapter().AddListItem(TagList::Remove, "B");
    auto* memo = child<DocumentEditor>("Memo1");
    // Moves the cursor away from the start so the undo can be seen to restore the position {1, 3}.
    memo->SetCursor({1, 3});
    // Text as shown right after opening, which the undo must return to.
    const QString opened = memo->Text();

    // F5 runs the strip; the title then gains a leading asterisk for unsaved changes, and focus
    // stays in the editor.
    QTest::keyClick(window->windowHandle(), Qt::Key_F5);
    QCOMPARE(memo->Text().left(8), QStringLiteral("one caf\u00E9"));
    QCOMPARE(window->windowTitle(), QStringLiteral("*page.html - Ombrix"));
    QVERIFY(memo->hasFocus());

    // Undo restores the opened text and cursor and clears the modified mark, and the status panel
    // again counts the page's 4 lines.
    QTest::keySequence(window->windowHandle(), QKeySequence::Undo);
    QCOMPARE(memo->Text(), opened);
    QCOMPARE(memo->Cursor(), (ombrix::qt::TextPosition{1, 3}));  // where it was before the strip
    QCOMPARE(window->windowTitle(), QStringLiteral("page.html - Ombrix"));
    QCOMPARE(child<QLabel>("Panel1")->text(), QStringLiteral("Total Lines : 4"));

    // Redo repeats the strip and marks the document modified again; the following Undo returns to
    // the opened state before the save.
    QTest::keySequence(window->windowHandle(), QKeySequence::Redo);
    QCOMPARE(memo->Text().left(8), QStringLiteral("one caf\u00E9"));
    QCOMPARE(window->windowTitle(), QStringLiteral("*page.html - Ombrix"));
    QTest::keySequence(window->windowHandle(), QKeySequence::Undo);

    // Save is answered with a new file name so the written bytes can be compared with the original
    // page: open, strip, undo and save must together lose nothing, line ends and non-ASCII bytes
    // included.
    const QString out = folder.filePath("out.html");
    ombrix::qt::AnswerNextFileDialog(this, {out});
    QTest::keySequence(window->windowHandle(), QKeySequence::Save);
    QCOMPARE(read(out), page);
  }

  // Typing after an undone strip gives up its redo; the typing itself is
  // undone as usual, and the strip's undo waits below it.
  void editsAfterAStripAreUndoneFirst() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    open(write("page.html", "<b>x</b>\n"));
    window->Adapter().AddListItem(TagList::Remove, "B");
    auto* memo = child<DocumentEditor>("Memo1");
    QTest::keyClick(window->windowHandle(), Qt::Key_F5);
    // End puts the cursor after the x on the stripped line, so the typed letters append to it.
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClicks(memo, QStringLiteral("yz"));
    QCOMPARE(memo->Text(), QStringLiteral("xyz"));
    // The first undo takes back only the typing and leaves the stripped text.
    QTest::keySequence(window->windowHandle(), QKeySequence::Undo);
    QCOMPARE(memo->Text(), QStringLiteral("x"));
    // The second undo reaches the strip itself, and the restored opened text counts as unmodified.
    QTest::keySequence(window->windowHandle(), QKeySequence::Undo);
    QCOMPARE(memo->Text(), QStringLiteral("<b>x</b>"));
    QVERIFY(!window->Form().DocumentModified());
    // After that undo the cursor is at the start, so the typed character lands before the tag, and
    // the typing drops the strip from the redo history.
    QTest::keyClicks(memo, QStringLiteral("!"));
    QTest::keySequence(window->windowHandle(), QKeySequence::Redo);  // nothing to redo after typing
    QCOMPARE(memo->Text(), QStringLiteral("!<b>x</b>"));
  }

  void revertReloadsTheFileAfterAskingAndIsOffWithoutOne() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* revert = child<QAction>("Revert1");
    // Revert stays disabled until a file has been opened.
    QVERIFY(!revert->isEnabled());
    const QString in = write("page.html", "on disk\n");
    open(in);
    QVERIFY(revert->isEnabled());
    auto* memo = child<DocumentEditor>("Memo1");
    QTest::keyClicks(memo, QStringLiteral("typed "));

    // SeenBox records the text of the box that was answered; the answer is queued before the
    // trigger because the box is modal.
    SeenBox seen;
    AnswerNextBox(this, QMessageBox::No, seen);
    revert->trigger();
    QCOMPARE(seen.text, QStringLiteral("Discard the changes to page.html and load it again from disk?"));
    // Answering No leaves the typed text as it was.
    QCOMPARE(memo->Text(), QStringLiteral("typed on disk"));

    // The file on disk is changed first, so the Yes answer can be seen to load the current
    // contents and to clear the modified mark.
    write("page.html", "changed\n");
    AnswerNextBox(this, QMessageBox::Yes, seen);
    revert->trigger();
    QCOMPARE(memo->Text(), QStringLiteral("changed"));
    QCOMPARE(window->windowTitle(), QStringLiteral("page.html - Ombrix"));
  }

  void recentFilesAreInTheFileMenuAndAGoneOneIsTakenOff() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* recent = child<QAction>("Recent1");
    // The Recent action stays disabled until a file has been opened.
    QVERIFY(!recent->isEnabled());  // none yet
    // The ampersand in a&b.html checks escaping: the menu shows it doubled so it is not taken as a
    // mnemonic, while each entry gets a numbered &1, &2 prefix.
    const QString a = write("a&b.html", "a\n"), b = write("b.html", "b\n");
    open(a);
    open(b);
    QVERIFY(recent->isEnabled());
    QCOMPARE(texts(), QStringList({"&1 b.html", "&2 a&&b.html"}));
    // The same list is kept in the settings as full paths, newest first.
    QCOMPARE(ombrix::qt::WindowSettings().RecentFiles(), QStringList({b, a}));

    // Opening the second entry moves it to the top.
    child<QAction>("RecentFile2")->trigger();
    QCOMPARE(child<DocumentEditor>("Memo1")->Text(), QStringLiteral("a"));
    QCOMPARE(texts(), QStringList({"&1 a&&b.html", "&2 b.html"}));

    // b.html is deleted before it is chosen; the window shows a message, drops the entry and keeps
    // the document that is already open.
    QFile::remove(b);
    SeenBox seen;
    AnswerNextBox(this, QMessageBox::Ok, seen);
    child<QAction>("RecentFile2")->trigger();
    QCOMPARE(seen.text, b + QStringLiteral(" no longer exists; it is taken off the recent files."));
    QCOMPARE(texts(), QStringList({"&1 a&&b.html"}));
    QCOMPARE(child<DocumentEditor>("Memo1")->Text(), QStringLiteral("a"));
  }

  void whileAStripRunsRevertAndTheRecentFilesAreRefused() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QByteArray page;
    // A zero-delay timer can only fire during the F5 handling if the strip lets events run as it
    // goes; 3000 lines give it enough work for that.
    for (int i = 0; i < 3000; ++i) page += "<b>line</b>\n";
    open(write("page.html", page));
    window->Adapter().AddListItem(TagList::Remove, "B");
    auto* revert = child<QAction>("Revert1");
    auto* recent = child<QAction>("Recent1");
    bool enabledDuring = true;
    // Starts true, so a timer that never fires during the strip fails the test; otherwise it
    // records whether either action was enabled at that moment.
    QTimer::singleShot(0, this, [&] { enabledDuring = revert->isEnabled() || recent->isEnabled(); });
    QTest::keyClick(window->windowHandle(), Qt::Key_F5);
    QVERIFY(!enabledDuring);
    // Both actions are enabled again once the strip is over.
    QVERIFY(revert->isEnabled());
    QVERIFY(recent->isEnabled());
  }

  void harvestedNamesShowTheirCountsAndSortByCount() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The keep list gets each tag name with how often it occurs in the page: three P, two B and
    // one I.
    window->Form().CollectTags(write("page.html", "<p>a<p>b<p>c<i>d<b>e<b>f\n").toStdString());
    auto* keep = child<ombrix::qt::TagListBox>("ListBox1");
    // Each row is rendered as the name, a space and the count from kTagCountRole; a name without a
    // count ends in a bare space.
    const auto shown = [keep] {
      QStringList rows;
      for (int row = 0; row < keep->count(); ++row)
        rows << keep->item(row)->text() + QLatin1Char(' ') +
                    keep->item(row)->data(ombrix::qt::kTagCountRole).toString();
      return rows;
    };
    // By default the rows sort by name.
    QCOMPARE(shown(), QStringList({"B 2", "I 1", "P 3"}));
    QCOMPARE(keep->item(2)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("P, used 3 times"));

    // Choosing count order in Keep also shows count order checked for Drop and name order
    // unchecked there.
    child<QAction>("SortByCountInKeep")->trigger();
    QCOMPARE(shown(), QStringList({"P 3", "B 2", "I 1"}));
    QVERIFY(child<QAction>("SortByCountInDrop")->isChecked());
    QVERIFY(!child<QAction>("SortByNameInDrop")->isChecked());
    // An entry moved in by the keyboard's drag takes its place by count, the
    // uncounted after the counted.
    window->Adapter().AddListItem(TagList::Remove, "A");
    auto* remove = child<ombrix::qt::TagListBox>("ListBox2");
    window->Form().Setup1Click();
    remove->setFocus();
    remove->setCurrentRow(0);
    // Ctrl+1 on the Remove list's current row moves A into Keep; having no count, A sorts after
    // every counted name.
    QTest::keyClick(remove, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(shown(), QStringList({"P 3", "B 2", "I 1", "A "}));

    // Choosing name order from the Remove list's menu reorders Keep too, putting A first.
    child<QAction>("SortByNameInRemove")->trigger();
    QCOMPARE(shown(), QStringList({"A ", "B 2", "I 1", "P 3"}));
  }

  // The session's end asks as a close would; a cancel calls the logout
  // off, and after a yes the window closes without asking twice.
  void theSessionsEndAsksAboutUnsavedWork() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    open(write("page.html", "x\n"));
    QTest::keyClicks(child<DocumentEditor>("Memo1"), QStringLiteral("typed"));
    SeenBox seen;
    AnswerNextBox(this, QMessageBox::Cancel, seen);
    // Cancel makes AgreeToSessionEnd return false after asking the same question a close would,
    // and the window stays open.
    QVERIFY(!window->AgreeToSessionEnd());
    QCOMPARE(seen.text, QStringLiteral("Save changes to the document?"));
    QVERIFY(window->isVisible());

    seen = {};
    AnswerNextBox(this, QMessageBox::Discard, seen);
    // Discard lets the session end and is recorded as seen.
    QVERIFY(window->AgreeToSessionEnd());
    QVERIFY(seen.seen);
    seen = {};
    {
      // The answer belongs to this local object, so when the object is destroyed at the end of the
      // block, an answer that no box used does not reach later code.
      QObject answering;  // takes its answer along when no box came
      AnswerNextBox(&answering, QMessageBox::Cancel, seen);
      QVERIFY(window->close());
    }
    // No box appeared, so the close did not ask a second time after the earlier Discard.
    QVERIFY(!seen.seen);
  }

 private:
  // Writes the bytes into the temporary folder and returns the full path; a failed write aborts
  // the whole run, since every later step depends on the file.
  QString write(const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
      qFatal("cannot write %s", qPrintable(name));
    return file.fileName();
  }
  static QByteArray read(const QString& name) {
    QFile file(name);
    // A file that cannot be read gives an empty array, which then fails the byte comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void open(const QString& file) {
    // The file dialog's answer must be queued before the menu click opens the dialog.
    ombrix::qt::AnswerNextFileDialog(this, {file});
    window->Form().Click(MenuId::OpenHTML1);
    // The keys go to the window again once the dialog is gone, as the
    // window manager would see to.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qFatal("the window did not come back");
  }
  // Texts of the recent menu's actions in menu order, with their ampersands as shown in the menu.
  QStringList texts() const {
    QStringList items;
    for (QAction* action : child<QMenu>("RecentMenu")->actions()) items << action->text();
    return items;
  }

  // One folder serves every test function and is removed with its contents when the test object is
  // destroyed; tests reuse names such as page.html and overwrite earlier contents.
  QTemporaryDir folder;
};

OMBRIX_QT_TEST(WindowReachTest);
#include "window_reach_test.moc"
