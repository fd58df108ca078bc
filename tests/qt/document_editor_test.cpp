/*
 * Drives a DocumentEditor with synthetic key, mouse and context-menu events and checks its text,
 * cursor, selection, clipboard and scrolling. init gives each slot a fresh 400 by 300 editor that
 * is shown, exposed and focused; cleanup destroys it. The fixed-pitch system font makes column
 * arithmetic predictable. EditorLineLayout is used on its own to find where a column is drawn and
 * how unreadable bytes and control characters are shown.
 */
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

#include "qt_test_main.h"
#include "text_position_printer.h"
#include "ui/qt/document_editor.h"
#include "ui/qt/editor_line_layout.h"

using ombrix::qt::DocumentEditor;
using ombrix::qt::EditorLineLayout;
using ombrix::qt::TextPosition;
using Lines = std::vector<std::string>;
using namespace Qt::StringLiterals;

// The editor on its own, driven by keys and mouse as a user drives it.
class DocumentEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    editor = std::make_unique<DocumentEditor>();
    // With a fixed-pitch font, equal columns line up across lines, which upAndDownKeepTheColumn
    // depends on.
    editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));  // as the window sets it
    editor->resize(400, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    editor->setFocus();
  }
  void cleanup() { editor.reset(); }

  void typingAndTheEditingKeys() {
    QTest::keyClicks(editor.get(), "<p>");
    QTest::keyClick(editor.get(), Qt::Key_Return);
    QTest::keyClicks(editor.get(), "text\tend");
    QCOMPARE(editor->Text(), u"<p>\ntext\tend"_qs);
    QCOMPARE(editor->Cursor(), (TextPosition{1, 8}));
    QTest::keyClick(editor.get(), Qt::Key_Home);
    QTest::keyClick(editor.get(), Qt::Key_Backspace);  // joins the two lines
    QCOMPARE(editor->Text(), u"<p>text\tend"_qs);
    // At {0, 3}, Delete removes the 't', leaving "<p>ext\tend". The next word, "end", starts at
    // column 7, where Ctrl+Right stops.
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    QTest::keyClick(editor.get(), Qt::Key_Right, Qt::ControlModifier);  // to the next word
    QCOMPARE(editor->Cursor(), (TextPosition{0, 7}));
    // The two undos take back the Delete and then the join, the reverse of the order they were
    // made.
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->Text(), u"<p>\ntext\tend"_qs);
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->Text(), u"<p>text\tend"_qs);
    QVERIFY(editor->hasFocus());  // Tab was a character, not a move to another control
  }

  // The page declares iso-8859-1, so typed characters are stored in that charset. U+65E5 cannot be
  // held and becomes &#26085; (0x65E5 is 26085), Z stays one byte, and é becomes 0xE9. The caret
  // ends at column 10: eight characters for the reference plus Z and é.
  void aCharacterThePageLacksIsTypedAsAReferenceWithTheCaretAfterIt() {
    editor->SetLines({"<meta charset=iso-8859-1>", ""});
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ControlModifier);
    for (const QString& typed : {u"\u65e5"_qs, u"Z"_qs, u"\u00e9"_qs}) {  // as a keyboard of any layout sends them
      // The key code is Qt::Key_unknown, so the editor must take the character from the event's
      // text, not from its key.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
      QApplication::sendEvent(editor.get(), &press);
    }
    QCOMPARE(std::string(editor->Document().LineBytes(1)), std::string("&#26085;Z\xe9"));
    QCOMPARE(editor->Cursor(), (TextPosition{1, 10}));
  }

  // Alt and Alt+Shift combined with a letter must not be inserted as text.
  void altWithALetterIsNoText() {
    editor->SetLines({"kept"});
    QTest::keyClick(editor.get(), Qt::Key_F, Qt::AltModifier);
    QTest::keyClick(editor.get(), Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(editor->Text(), u"kept"_qs);
  }

  // Shift+End from the start selects the first line. After Down and End, the paste goes to the end
  // of "gamma". Ctrl+A followed by typing replaces the whole text.
  void selectingCopyingAndPasting() {
    editor->SetLines({"alpha beta", "gamma"});
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(editor->SelectedText(), u"alpha beta"_qs);
    QTest::keyClick(editor.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), u"alpha beta"_qs);
    QTest::keyClick(editor.get(), Qt::Key_Down);
    QTest::keyClick(editor.get(), Qt::Key_End);
    QTest::keyClick(editor.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->Text(), u"alpha beta\ngammaalpha beta"_qs);
    QTest::keyClick(editor.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor.get(), "x");
    QCOMPARE(editor->Text(), u"x"_qs);
  }

  // Starting at column 10, Down meets "ab", which has only two characters, and stops at column 2.
  // The next Down returns to column 10 on the long third line, so the wanted column survives the
  // short line.
  void upAndDownKeepTheColumn() {
    editor->SetLines({"long line here", "ab", "another long line"});  // in a fixed-pitch font
    editor->SetCursor({0, 10});
    QTest::keyClick(editor.get(), Qt::Key_Down);
    QCOMPARE(editor->Cursor(), (TextPosition{1, 2}));
    QTest::keyClick(editor.get(), Qt::Key_Down);
    QCOMPARE(editor->Cursor(), (TextPosition{2, 10}));
  }

  // The last line is "row 199999", ten characters long, so Ctrl+End lands at {199999, 10} with the
  // scroll bar at its maximum. PageUp must then move the cursor up.
  void aLongDocumentScrollsToItsEnd() {
    Lines lines;
    for (int i = 0; i < 200000; ++i) lines.push_back("row " + std::to_string(i));
    editor->SetLines(std::move(lines));
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(editor->Cursor(), (TextPosition{199999, 10}));
    QCOMPARE(editor->verticalScrollBar()->value(), editor->verticalScrollBar()->maximum());
    QTest::keyClick(editor.get(), Qt::Key_PageUp);
    QVERIFY(editor->Cursor().line < 199999);
  }

  void theMousePlacesAndSelects() {
    editor->SetLines({"first line", "<p>second</p>"});
    const int height = editor->fontMetrics().lineSpacing();
    const EditorLineLayout layout(u"<p>second</p>"_qs, editor->font(), editor->palette());
    // X(5) is where column 5 starts in the laid-out line. The click goes two pixels past it and
    // half a line into the second row.
    const int x = static_cast<int>(layout.X(5)) + 2;  // just past the middle of "se|cond"... at column 5
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(x, height + height / 2));
    QCOMPARE(editor->Cursor(), (TextPosition{1, 5}));
    // A double-click at the same place must select the word "second" without the tags around it.
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, QPoint(x, height + height / 2));
    QCOMPARE(editor->SelectedText(), u"second"_qs);
  }

  // A byte that cannot be decoded arrives as U+DC00 plus the byte, here 0xE9, and is drawn as
  // "E9"; NUL is drawn as "^@". So the NUL at index 2 is drawn at position 3, after 'a', 'E' and
  // '9'.
  void unreadableBytesAndControlsShowVisibly() {
    const QString text = u"a"_qs + QChar(0xDCE9) + QChar(0) + u"\tb"_qs;
    EditorLineLayout layout(text, QFont(), QPalette());
    QCOMPARE(layout.Layout().text(), u"aE9^@\tb"_qs);
    QCOMPARE(layout.ShownPosition(2), 3);
    QCOMPARE(layout.Column(2), qsizetype(1));  // inside the escape's digits: its nearer end
    editor->SetLines({"a\xe9z"});
    editor->SetCursor({0, 1});
    QTest::keyClick(editor.get(), Qt::Key_Right);  // over the escape as over one character
    QCOMPARE(editor->Cursor(), (TextPosition{0, 2}));
  }

  void aDisabledEditorTakesNoTyping() {
    editor->SetLines({"kept"});
    editor->setEnabled(false);
    QTest::keyClicks(editor.get(), "x");
    QCOMPARE(editor->Text(), u"kept"_qs);
  }

  // The menu is open when the event is handled, so a zero-delay timer queued beforehand reads its
  // entries and closes it. Entries marked "(off)" are the disabled ones.
  void theContextMenuOffersTheEdits() {
    editor->SetLines({"text"});
    QStringList items;
    QTimer::singleShot(0, this, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // If no popup is active, the list stays empty and the comparison below fails.
      if (!menu) return;
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) items << action->text() + (action->isEnabled() ? "" : " (off)");
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), editor->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor->viewport(), &event);
    QCOMPARE(items, QStringList({"&Undo (off)", "&Redo (off)", "Cu&t (off)", "&Copy (off)", "&Paste", "Delete (off)",
                                 "Select All"}));
  }

 private:
  // Created in init and destroyed in cleanup, so each slot starts with a new editor.
  std::unique_ptr<DocumentEditor> editor;
};

OMBRIX_QT_TEST(DocumentEditorTest);
#include "document_editor_test.moc"
