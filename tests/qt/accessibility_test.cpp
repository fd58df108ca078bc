/*
 * Drives a DocumentEditor and the main window through Qt's accessibility interfaces and compares
 * what they report with the editor's own text. Each slot gets a new, shown and focused editor from
 * init, and cleanup destroys it and closes the harness window. Offsets are UTF-16 units of the
 * joined text, where each line but the last ends in one break, so the emoji takes two offsets and
 * an accented letter one. Edit and caret events are caught by a hook set with
 * DocumentEditorAccessible::Observe and cleared before the slot returns.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QFontDatabase>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QtTest>
#include <memory>

#include "qt_test_main.h"
#include "text_position_printer.h"
#include "ui/qt/document_editor.h"
#include "ui/qt/document_editor_accessible.h"
#include "window_harness.h"

using ombrix::qt::DocumentEditor;
using ombrix::qt::DocumentEditorAccessible;
using ombrix::qt::TextPosition;
using Lines = std::vector<std::string>;
using namespace Qt::StringLiterals;

namespace {
// The editor's lines as one text, as a screen reader counts in it.
QString Joined(const DocumentEditor& editor) { return editor.Text(); }

// Lines with a character beyond the basic plane, accents, an empty line
// and a tab, so that offsets in UTF-16 units differ from bytes and columns.
const Lines kSample = {"<p>alpha beta</p>", "g\xc3\xa9mma \xf0\x9f\x98\x80 end", "", "\tlast line"};
}  // namespace

// What a screen reader reads of the editor and of the window, through Qt's
// accessibility interfaces, as the platform's bridge reads it.
class AccessibilityTest : public QObject, protected ombrix::test::WindowHarness {
  Q_OBJECT

 private slots:
  // The editor must be exposed and focused before a slot sends key clicks to it; the QVERIFY fails
  // the slot if the window never appears.
  void init() {
    editor = std::make_unique<DocumentEditor>();
    editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor->resize(400, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    editor->setFocus();
  }
  // Runs after every slot, whether or not that slot opened the main window.
  void cleanup() {
    editor.reset();
    CloseWindow();
  }

  // The role, a non-empty name and the editable, multi-line and focusable states are what a screen
  // reader uses to treat the widget as a text field; the later slots query both text interfaces.
  void theEditorIsAnEditableTextWithAName() {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(editor.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    QVERIFY(iface->state().editable && iface->state().multiLine && iface->state().focusable);
    QVERIFY(iface->textInterface());
    QVERIFY(iface->editableTextInterface());
  }

  void everyRangeReadsAsTheJoinedText() {
    editor->SetLines(kSample);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(editor.get())->textInterface();
    const QString whole = Joined(*editor);
    QCOMPARE(text->characterCount(), whole.size());
    // Every pair from <= to, including empty ranges and both ends of the text, must match
    // QString::mid, so a range that splits the emoji's surrogate pair must return the same lone
    // unit that mid returns.
    for (int from = 0; from <= whole.size(); ++from)
      for (int to = from; to <= whole.size(); ++to) QCOMPARE(text->text(from, to), whole.mid(from, to - from));
  }

  void theCaretAndTheSelectionAsOffsets() {
    editor->SetLines(kSample);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(editor.get())->textInterface();
    QCOMPARE(text->cursorPosition(), 0);
    // Down keeps column 0 and lands on offset 18; End then moves past the second line's 12 units
    // to 30.
    QTest::keyClick(editor.get(), Qt::Key_Down);
    QTest::keyClick(editor.get(), Qt::Key_End);
    QCOMPARE(text->cursorPosition(), 18 + 12);  // the first line and its break, then the second line
    // Ctrl+Left goes back to 27, the start of "end"; the two Shift+Left presses then extend the
    // selection to 26 and then to 24.
    QTest::keyClick(editor.get(), Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(editor.get(), Qt::Key_Left, Qt::ShiftModifier);  // over the space, then the emoji's two units
    QCOMPARE(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end), u"\U0001F600 "_s);
    // The caret is at the selection's start because the selection was extended leftwards.
    QCOMPARE(text->cursorPosition(), start);

    // A screen reader's own selection and caret moves reach the editor.
    text->setSelection(0, 3, 8);
    // Offsets 3 to 8 are "alpha", after the three units of "<p>".
    QCOMPARE(editor->SelectedText(), u"alpha"_s);
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    text->setCursorPosition(19);
    QCOMPARE(editor->Cursor(), (TextPosition{1, 1}));
  }

  void piecesAtBeforeAndAfterAnOffset() {
    editor->SetLines(kSample);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(editor.get())->textInterface();
    const QString whole = Joined(*editor);
    // Every offset's line is the line holding it with its break, as Qt's own editors answer.
    for (int offset = 0; offset <= whole.size(); ++offset) {
      // For example, offset 17 is the first line's break: lastIndexOf finds no earlier break, so
      // the line runs from 0 to 18 with its break, and offset 18 starts the next line.
      const int lineStart = offset == 0 ? 0 : static_cast<int>(whole.lastIndexOf(u'\n', offset - 1)) + 1;
      const qsizetype lineBreak = whole.indexOf(u'\n', offset);
      const int lineEnd = lineBreak < 0 ? static_cast<int>(whole.size()) : static_cast<int>(lineBreak) + 1;
      int start = -1, end = -1;
      QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end),
               whole.mid(lineStart, lineEnd - lineStart));
      QCOMPARE(start, lineStart);
      QCOMPARE(end, lineEnd);
    }
    struct Case {
      int offset;
      QAccessible::TextBoundaryType boundary;
      QString at, before, after;
    };
    // Offset 20 lies in the second line (18 to 31); 36 lies in the last line, which starts at 32
    // after the empty line's break at 31; 24 and 25 are the emoji's two units, between the spaces
    // at 23 and 26.
    const Case cases[] = {
        {20, QAccessible::LineBoundary, u"g\u00e9mma \U0001F600 end\n"_s, u"<p>alpha beta</p>\n"_s, u"\n"_s},
        {0, QAccessible::LineBoundary, u"<p>alpha beta</p>\n"_s, QString(), u"g\u00e9mma \U0001F600 end\n"_s},
        {36, QAccessible::LineBoundary, u"\tlast line"_s, u"\n"_s, QString()},
        {5, QAccessible::WordBoundary, u"alpha"_s, u">"_s, u" "_s},
        {24, QAccessible::CharBoundary, u"\U0001F600"_s, u" "_s, u" "_s},  // both units of the pair
        {25, QAccessible::CharBoundary, u"\U0001F600"_s, u" "_s, u" "_s},
        {10, QAccessible::NoBoundary, whole, QString(), QString()},
    };
    // The returned start and end must delimit exactly the returned piece in the joined text, so
    // the offsets and the strings agree; an empty piece, before the first line or after the last,
    // needs an empty range.
    for (const Case& c : cases) {
      int start = -1, end = -1;
      QCOMPARE(text->textAtOffset(c.offset, c.boundary, &start, &end), c.at);
      QCOMPARE(whole.mid(start, end - start), c.at);
      QCOMPARE(text->textBeforeOffset(c.offset, c.boundary, &start, &end), c.before);
      QCOMPARE(whole.mid(start, end - start), c.before);
      QCOMPARE(text->textAfterOffset(c.offset, c.boundary, &start, &end), c.after);
      QCOMPARE(whole.mid(start, end - start), c.after);
    }

    // Far into a long line, words are found as near its start.
    std::string longLine;
    // The line reads "w0 w1 ... w1999 " and is 10890 units long.
    for (int i = 0; i < 2000; ++i) longLine.append("w").append(std::to_string(i)).append(" ");
    editor->SetLines({longLine});
    const QString line = Joined(*editor);
    // Two units into "w1500", so the word must start at at - 2, and the piece after the word is
    // the space that follows it.
    const int at = static_cast<int>(line.indexOf(u"w1500 "_s)) + 2;
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(at, QAccessible::WordBoundary, &start, &end), u"w1500"_s);
    QCOMPARE(start, at - 2);
    QCOMPARE(text->textAfterOffset(at, QAccessible::WordBoundary, &start, &end), u" "_s);
  }

  void offsetsFollowEditsOfABigDocument() {
    // More lines than one block of the offset index, edited after the index
    // was built: by keys, by the screen reader, by undo and redo.
    Lines lines;
    for (int i = 0; i < 5000; ++i) lines.push_back(i % 7 ? "line " + std::to_string(i) : "\xc3\xa9t\xc3\xa9");
    editor->SetLines(lines);
    QAccessibleEditableTextInterface* edit =
        QAccessible::queryAccessibleInterface(editor.get())->editableTextInterface();
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(editor.get())->textInterface();
    // Compares the counts, then samples every 997th offset: the line there must be the text its
    // own range delimits and must end after the next break, and the 30 units from the offset,
    // which may cross breaks, must match the joined text.
    const auto agrees = [&] {
      const QString whole = Joined(*editor);
      if (text->characterCount() != whole.size()) return false;
      for (int offset = 0; offset < whole.size(); offset += 997) {
        int start = -1, end = -1;
        const QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        const qsizetype lineBreak = whole.indexOf(u'\n', offset);
        const int lineEnd = lineBreak < 0 ? static_cast<int>(whole.size()) : static_cast<int>(lineBreak) + 1;
        if (line != whole.mid(start, end - start) || end != lineEnd ||
            text->text(offset, offset + 30) != whole.mid(offset, 30))
          return false;
      }
      return true;
    };
    QVERIFY(agrees());
    editor->SetCursor({1500, 2});
    QTest::keyClick(editor.get(), Qt::Key_Return);
    QTest::keyClicks(editor.get(), "typed");
    QVERIFY(agrees());
    // Inserts three line breaks in the middle of the text through the screen reader's interface.
    edit->insertText(text->characterCount() / 2, u"x\ny\nz \u00e9"_s);
    QVERIFY(agrees());
    // Removes 8900 units from offset 100 on, joining lines far apart.
    edit->deleteText(100, 9000);
    QVERIFY(agrees());
    // The first line is "été" and its break, four units, so 0 to 5 also takes the "l" of the next
    // line and joins the two lines behind a surrogate pair.
    edit->replaceText(0, 5, u"\U0001F600"_s);
    QVERIFY(agrees());
    // Three undos, then one redo; after each group the offsets must still match the text.
    for (int i = 0; i < 3; ++i) QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(agrees());
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(agrees());
    // Replacing the whole document leaves one short line that the offsets must also match.
    editor->SetLines({"new"});
    QVERIFY(agrees());
  }

  void editsAndMovesAreToldWithTheirTextAndOffsets() {
    editor->SetLines({"ab", "cd"});
    QStringList told;
    // Only the text event types are recorded, each cast to its event class to read its offsets and
    // text.
    DocumentEditorAccessible::Observe([&told](QAccessibleEvent& event) {
      switch (event.type()) {
        case QAccessible::TextCaretMoved:
          told << u"caret %1"_s.arg(static_cast<QAccessibleTextCursorEvent&>(event).cursorPosition());
          break;
        case QAccessible::TextSelectionChanged: {
          const auto& selection = static_cast<QAccessibleTextSelectionEvent&>(event);
          told << u"selection %1-%2"_s.arg(selection.selectionStart()).arg(selection.selectionEnd());
          break;
        }
        case QAccessible::TextInserted: {
          const auto& insert = static_cast<QAccessibleTextInsertEvent&>(event);
          told << u"insert %1 %2"_s.arg(insert.changePosition()).arg(insert.textInserted());
          break;
        }
        case QAccessible::TextRemoved: {
          const auto& remove = static_cast<QAccessibleTextRemoveEvent&>(event);
          told << u"remove %1 %2"_s.arg(remove.changePosition()).arg(remove.textRemoved());
          break;
        }
        case QAccessible::TextUpdated: {
          const auto& update = static_cast<QAccessibleTextUpdateEvent&>(event);
          told << u"update %1 %2>%3"_s.arg(update.changePosition()).arg(update.textRemoved(), update.textInserted());
          break;
        }
        default:
          break;
      }
    });
    // Down puts the caret at 3, the start of "cd", and End at 5; x is inserted at 5; Shift+Home
    // selects 3 to 6; y replaces "cdx" in one update; Backspace removes y; Return inserts a break
    // at 3.
    QTest::keyClick(editor.get(), Qt::Key_Down);
    QTest::keyClick(editor.get(), Qt::Key_End);
    QTest::keyClicks(editor.get(), "x");
    QTest::keyClick(editor.get(), Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(editor.get(), "y");
    QTest::keyClick(editor.get(), Qt::Key_Backspace);
    QTest::keyClick(editor.get(), Qt::Key_Return);
    // The hook is cleared while told still exists, because the callback refers to that local list.
    DocumentEditorAccessible::Observe({});
    // Each edit is reported before the caret move it causes.
    const QStringList expected = {
        u"caret 3"_s,        u"caret 5"_s, u"insert 5 x"_s, u"caret 6"_s, u"selection 3-6"_s, u"caret 3"_s,
        u"update 3 cdx>y"_s, u"caret 4"_s, u"remove 3 y"_s, u"caret 3"_s, u"insert 3 \n"_s,   u"caret 4"_s,
    };
    QCOMPARE(told, expected);
  }

  void aByteNoCharacterStandsForReadsAsOneReplacementCharacter() {
    QVERIFY(editor->SetLinesIn({"caf\xe9 ok"}, "UTF-8"));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(editor.get())->textInterface();
    // The stray byte reads as one character, so c, a, f, U+FFFD, space, o and k make seven units.
    QCOMPARE(text->characterCount(), 7);
    QCOMPARE(text->text(0, 7), u"caf\uFFFD ok"_s);
  }

  void everyControlOfTheWindowHasAName() {
    OpenWindow();
    // What shows only now and then: the find bar, a batch's outcome and failures.
    window->Adapter().SetLabelText(ombrix::Label::Outcome, "1 converted, 0 stopped, 1 failed");
    window->Adapter().SetLabelText(ombrix::Label::Problems, "a.html: UTF-16 text; convert it to UTF-8 first");
    // Show each page, so the walk meets every control as the user does.
    auto* pages = child<QStackedWidget>("PageControl1");
    QStringList nameless, seen;
    // Widgets outside the stack are met on every page, which is why duplicates are removed from
    // nameless at the end.
    for (int page = 0; page < pages->count(); ++page) {
      pages->setCurrentIndex(page);
      // The find bar shows only after the Find action runs, and the action is triggered only on
      // the page named TabSheet1.
      if (pages->currentWidget()->objectName() == u"TabSheet1"_s) child<QAction>("Find")->trigger();
      for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window.get())) continue;
        // What a user reaches with the keyboard or clicks, the pages, and the status panels.
        const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w);
        const bool panel =
            pages->indexOf(w) >= 0 || (qobject_cast<QLabel*>(w) && w->parentWidget() == window->statusBar());
        if (!control && !panel) continue;
        // The inner parts of a control (a scroll area's view) are named by it.
        if (w->focusProxy()) continue;
        // Names are recorded whether or not the widget has an accessible name, so the check below
        // shows that the walk reached these controls.
        seen << w->objectName();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
          nameless << QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
      }
    }
    // Each listed control must have been visited, so the walk cannot pass just by finding nothing.
    for (const char* name : {"Memo1", "FindText", "MatchCase", "ListBox4", "KeepAttributes", "cbNbsp", "Problems",
                             "BatchView", "ToolButton1", "Panel2", "CharsetPanel"})
      QVERIFY2(seen.contains(QLatin1String(name)), name);
    nameless.removeDuplicates();
    // The failure message lists each nameless widget with its class name.
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
  }

 private:
  // Created in init and destroyed in cleanup, so each slot starts with a new editor.
  std::unique_ptr<DocumentEditor> editor;
};

OMBRIX_QT_TEST(AccessibilityTest);
#include "accessibility_test.moc"
