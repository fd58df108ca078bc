/*
 * Checks LineStore. Assign loads a whole vector of lines, and Replace swaps a run of lines for any
 * number of new ones. All reads every line back by index so it can be compared with a plain
 * vector. The cases cover many lines, empty lines, a line longer than a block, a line with an
 * embedded NUL byte, and runs replaced at the start, middle and end.
 */
#include <QtTest>

#include "qt_test_main.h"
#include "ui/qt/line_store.h"

using ombrix::qt::LineStore;
using Lines = std::vector<std::string>;

namespace {
Lines All(const LineStore& store) {
  Lines lines;
  // Each store[i] is turned into a std::string here, so the comparison is of plain strings
  // whatever the store hands back.
  for (std::size_t i = 0; i < store.size(); ++i) lines.emplace_back(store[i]);
  return lines;
}
}  // namespace

class LineStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void holdsEveryLineAsGiven() {
    Lines lines;
    for (int i = 0; i < 20000; ++i) lines.push_back(i % 7 ? "line " + std::to_string(i) : std::string());
    lines.push_back(std::string(100000, 'x'));  // longer than a block
    // Three bytes with a NUL in the middle; building from pointer and length keeps the NUL and the
    // 'b' after it.
    lines.push_back(std::string("a\0b", 3));
    // The lines are moved into the store next, so the expected copy has to be taken first.
    const Lines expected = lines;
    LineStore store;
    store.Assign(std::move(lines));
    QCOMPARE(All(store), expected);
    store.Assign({});
    QCOMPARE(store.size(), std::size_t(0));
  }

  void replacesRunsOfLines_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<Lines>("with");
    QTest::addColumn<Lines>("expected");
    QTest::newRow("one by one") << 1 << 1 << Lines{"B"} << Lines{"a", "B", "c", "d"};
    QTest::newRow("one by three") << 1 << 1 << Lines{"B1", "", "B3"} << Lines{"a", "B1", "", "B3", "c", "d"};
    // first 0 and count 3 replace a, b and c with the single x, leaving x and d.
    QTest::newRow("three by one") << 0 << 3 << Lines{"x"} << Lines{"x", "d"};
    QTest::newRow("at the end") << 3 << 1 << Lines{"D", "E"} << Lines{"a", "b", "c", "D", "E"};
  }
  void replacesRunsOfLines() {
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(Lines, with);
    QFETCH(Lines, expected);
    LineStore store;
    store.Assign({"a", "b", "c", "d"});
    store.Replace(static_cast<std::size_t>(first), static_cast<std::size_t>(count), with);
    QCOMPARE(All(store), expected);
    // A line put in by Replace is replaced twice more, so later edits of an already edited line
    // must land on it.
    store.Replace(0, 1, {"again"});  // an edited line edited again
    store.Replace(0, 1, {"and again"});
    QCOMPARE(std::string(store[0]), std::string("and again"));
  }
};

OMBRIX_QT_GUILESS_TEST(LineStoreTest);
#include "line_store_test.moc"
