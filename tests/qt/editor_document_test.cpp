/*
 * Exercises EditorDocument on its own, with no widget. Slots check how Replace splits and joins
 * lines and how undo and redo group typing and keep whole-text replacements. They also check that
 * bytes of untouched characters survive edits in a legacy charset, and which charset a reset
 * keeps. Documents are filled with Reset from byte lines, and Bytes reads each line back raw, so
 * the expectations are byte for byte.
 */
#include <QtTest>

#include "qt_test_main.h"
#include "text_position_printer.h"
#include "ui/qt/editor_document.h"

using ombrix::qt::CharsetReason;
using ombrix::qt::EditorDocument;
using ombrix::qt::TextPosition;
using Lines = std::vector<std::string>;
using namespace Qt::StringLiterals;

namespace {
// Copies LineBytes for each of the LineCount lines; an empty document therefore yields one empty
// line.
Lines Bytes(const EditorDocument& document) {
  Lines lines;
  for (std::size_t i = 0; i < document.LineCount(); ++i) lines.emplace_back(document.LineBytes(i));
  return lines;
}
}  // namespace

class EditorDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void anEmptyDocumentShowsOneEmptyLine() {
    EditorDocument document;
    QVERIFY(document.IsEmpty());
    // An empty document still reports one line, so IsEmpty is the only way to tell it apart from
    // one empty line.
    QCOMPARE(document.LineCount(), std::size_t(1));
    document.Reset({"a"});
    QVERIFY(!document.IsEmpty());
  }

  void replacingSplitsAndJoinsLines_data() {
    QTest::addColumn<TextPosition>("from");
    QTest::addColumn<TextPosition>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<TextPosition>("end");
    // Each row starts from "<p></p>" and "two", replaces from..to with the text, and lists the
    // resulting lines and the end position Replace returns. In the last row both CRLF and a lone
    // CR break lines, so "a\r\nb\rc" put over "two" gives three lines ending at {3, 1}.
    QTest::newRow("typing") << TextPosition{0, 3} << TextPosition{0, 3} << "X" << Lines{"<p>X</p>", "two"}
                            << TextPosition{0, 4};
    QTest::newRow("a line break") << TextPosition{0, 3} << TextPosition{0, 3} << "\n"
                                  << Lines{"<p>", "</p>", "two"} << TextPosition{1, 0};
    QTest::newRow("joining two lines") << TextPosition{0, 7} << TextPosition{1, 0} << "" << Lines{"<p></p>two"}
                                       << TextPosition{0, 7};
    QTest::newRow("pasted crlf text") << TextPosition{1, 0} << TextPosition{1, 3} << "a\r\nb\rc"
                                      << Lines{"<p></p>", "a", "b", "c"} << TextPosition{3, 1};
  }
  void replacingSplitsAndJoinsLines() {
    QFETCH(TextPosition, from);
    QFETCH(TextPosition, to);
    QFETCH(QString, text);
    QFETCH(Lines, lines);
    QFETCH(TextPosition, end);
    EditorDocument document;
    document.Reset({"<p></p>", "two"});
    // Replace returns the position just after the inserted text; one undo restores the original
    // lines and one redo restores the result.
    QCOMPARE(document.Replace(from, to, text), end);
    QCOMPARE(Bytes(document), lines);
    document.Undo();
    QCOMPARE(Bytes(document), (Lines{"<p></p>", "two"}));
    document.Redo();
    QCOMPARE(Bytes(document), lines);
  }

  // A whole replacement is one undo below the edits made after it; undone,
  // the text it replaced is back byte for byte and as saved as it was.
  void aReplacementKeepsTheTextBeforeItForOneUndo() {
    EditorDocument document;
    const Lines page = {"<b>caf\xE9</b>", "", "\xFF<i>x</i>"};
    document.Reset(page);
    document.MarkSaved();
    // All lines are swapped in as one undo step, and {2, 1} is the position that step's undo
    // returns. The page was just marked saved, so the swap makes it modified.
    document.ReplaceKeepingUndo({"caf\xE9", "", "\xFFx"}, TextPosition{2, 1});
    QVERIFY(document.Modified());
    QCOMPARE(document.LineText(0), u"caf\u00E9"_s);  // decoded afresh, in the page's charset
    // The true flag, as used for typing, makes this a separate undo step above the replacement;
    // the first Undo removes it and returns {0, 0}.
    document.Replace({0, 0}, {0, 0}, u"!"_s, true);
    QCOMPARE(document.Undo(), (TextPosition{0, 0}));
    QCOMPARE(Bytes(document), (Lines{"caf\xE9", "", "\xFFx"}));
    QCOMPARE(document.Undo(), (TextPosition{2, 1}));
    QCOMPARE(Bytes(document), page);
    QCOMPARE(document.LineText(0), u"<b>caf\u00E9</b>"_s);
    QVERIFY(!document.Modified());
    QVERIFY(!document.CanUndo());

    QCOMPARE(document.Redo(), (TextPosition{0, 0}));
    QCOMPARE(Bytes(document), (Lines{"caf\xE9", "", "\xFFx"}));
    QVERIFY(document.CanRedo());  // the typing after it
    document.Redo();
    QCOMPARE(document.LineText(0), u"!caf\u00E9"_s);

    // An edit after the undone replacement gives up its redo; a reset its undo.
    document.Undo();
    document.Undo();
    document.Replace({0, 0}, {0, 0}, u"?"_s);
    QVERIFY(!document.CanRedo());
    document.ReplaceKeepingUndo({"x"}, {});
    document.Reset({"y"});
    QVERIFY(!document.CanUndo());
  }

  // Edits beyond the history's size give up the oldest first; the text
  // before a replacement below them goes with them.
  void aLongHistoryGivesUpTheReplacementBelowIt() {
    EditorDocument document;
    document.Reset({"before"});
    document.ReplaceKeepingUndo({"after"}, {});
    // Eight replacements of 4 MiB each put 32 MiB into the history. Undoing everything that
    // remains must not reach "before", because the oldest steps, the replacement's included, were
    // dropped.
    const QString big(4 * 1024 * 1024, u'x');
    for (int i = 0; i < 8; ++i) document.Replace({0, 0}, document.End(), big);
    while (document.CanUndo()) document.Undo();
    QVERIFY(Bytes(document) != Lines{"before"});
  }

  void typingIsUndoneAsOneEdit() {
    EditorDocument document;
    document.Reset({"ab"});
    TextPosition at{0, 1};
    // Three keystrokes with the typing flag merge into one undo step, and the line break without
    // the flag is another. The first Undo removes the break and returns {0, 4}; the second removes
    // "xyz" and returns {0, 1}.
    for (const QString& key : {u"x"_qs, u"y"_qs, u"z"_qs}) at = document.Replace(at, at, key, true);
    at = document.Replace(at, at, u"\n"_qs);
    QCOMPARE(Bytes(document), (Lines{"axyz", "b"}));
    QCOMPARE(document.Undo(), (TextPosition{0, 4}));
    QCOMPARE(document.Undo(), (TextPosition{0, 1}));
    QCOMPARE(Bytes(document), Lines{"ab"});
    QVERIFY(!document.CanUndo());
    QVERIFY(document.CanRedo());
  }

  void anEditKeepsTheBytesOfEveryCharacterLeftAlone() {
    EditorDocument document;
    // EUC-KR text, a byte the charset leaves open and a byte with no trail.
    document.Reset({"<meta charset=euc-kr>", "\xc7\xd1\xb1\xdb \x80 \xc7"});
    QCOMPARE(QString::fromStdString(document.Charset().name), u"EUC-KR"_qs);
    QCOMPARE(document.Charset().reason, CharsetReason::Declared);
    const QString shown = document.LineText(1);
    // Under the declared EUC-KR, the two byte pairs before the first space decode to two
    // characters. 0x80 and the lone trailing 0xC7 become U+DC80 and U+DCC7.
    QCOMPARE(shown, u"\ud55c\uae00 "_qs + QChar(0xDC80) + u" "_qs + QChar(0xDCC7));
    document.Replace({1, 2}, {1, 2}, u"-\ub05d\U0001F642-"_qs);
    // The inserted text goes in at column 2 in EUC-KR bytes where the charset can hold them;
    // U+1F642, which it cannot, becomes &#128578; (0x1F642 is 128578). Every other byte, the
    // undecodable ones included, is written back unchanged.
    QCOMPARE(std::string(document.LineBytes(1)), std::string("\xc7\xd1\xb1\xdb-\xb3\xa1&#128578;- \x80 \xc7"));
  }

  void aPassOutputKeepsTheCharsetItWasReadIn() {
    EditorDocument document;
    document.Reset({"<meta charset=koi8-r>", "\xf0\xd2\xc9\xd7\xc5\xd4"});
    QCOMPARE(document.LineText(1), u"\u041f\u0440\u0438\u0432\u0435\u0442"_qs);
    // Reset with true keeps the KOI8-R charset read from the earlier meta tag even though the new
    // lines no longer declare it, and it leaves nothing to undo.
    document.Reset({"\xf0\xd2\xc9\xd7\xc5\xd4"}, true);  // the meta tag stripped away
    QCOMPARE(QString::fromStdString(document.Charset().name), u"KOI8-R"_qs);
    QCOMPARE(document.LineText(0), u"\u041f\u0440\u0438\u0432\u0435\u0442"_qs);
    QVERIFY(!document.CanUndo());
  }

  void textBetweenTwoPlaces() {
    EditorDocument document;
    document.Reset({"one", "two", "three"});
    // Text joins the spanned parts with '\n'. End is after the last character of the last line,
    // {2, 5} for "three".
    QCOMPARE(document.Text({0, 1}, {2, 2}), u"ne\ntwo\nth"_qs);
    QCOMPARE(document.Text({1, 1}, {1, 2}), u"w"_qs);
    QCOMPARE(document.End(), (TextPosition{2, 5}));
  }
};

OMBRIX_QT_GUILESS_TEST(EditorDocumentTest);
#include "editor_document_test.moc"
