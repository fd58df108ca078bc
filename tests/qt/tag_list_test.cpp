/*
 * Widget tests of the tag lists on the setup page, run on a fresh window for each test function.
 * init fills Keep with BODY, TABLE and TD and Remove with FONT through the adapter, then opens the
 * page from the menu. Each test moves tags by mouse, by Ctrl+digit keys or by the lists' menu
 * actions. It checks the outcome through the adapter's ListItems, the Edit1 field and the count
 * labels. Mouse events go to the platform window at points that at() maps from a list row into
 * window coordinates.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "qt_test_main.h"
#include "ui/qt/tag_list_box.h"
#include "window_harness.h"

using ombrix::TagList;
using Names = std::vector<std::string>;

// Drives the tag lists with the mouse through the window's platform window,
// so presses, the implicit grab and the drop point go the way a user's do.
class TagListTest : public QObject, protected ombrix::test::WindowHarness {
  Q_OBJECT

 private slots:
  void init() {
    OpenWindow();
    // The tests count on this order: Keep rows 0, 1 and 2 are BODY, TABLE and TD, and Remove row 0
    // is FONT.
    for (const char* tag : {"BODY", "TABLE", "TD"}) window->Adapter().AddListItem(TagList::Keep, tag);
    window->Adapter().AddListItem(TagList::Remove, "FONT");
    // Shows the setup page; the pending events are then handled so that the click's queued work is
    // done before the test starts.
    window->Form().Click(ombrix::MenuId::Setup1);
    QCoreApplication::processEvents();
  }
  void cleanup() { CloseWindow(); }

  void aDragMovesThePressedKeepEntryToTheRemoveList() {
    QListWidget* keep = child<QListWidget>("ListBox1");
    click(keep, 0);  // a plain click: BODY selected and shown
    QCOMPARE(edit1(), QStringLiteral("BODY"));

    press(keep, 1);  // toggles TABLE on and makes it current
    const QPoint start = at(keep, 1);
    const int distance = QApplication::startDragDistance();
    // One pixel short of the platform's drag distance must not start a drag, and reaching it
    // exactly must. With a distance of 10, the moves are 9 and then 10 pixels right of the press.
    moveTo(start + QPoint(distance - 1, 0));
    QVERIFY(!keepBox()->Dragging());
    moveTo(start + QPoint(distance, 0));
    QVERIFY(keepBox()->Dragging());
    QListWidget* remove = child<QListWidget>("ListBox2");
    // The centre of the Remove list's viewport, mapped into window coordinates as the mouse
    // helpers expect.
    const QPoint target = remove->viewport()->mapTo(window.get(), remove->viewport()->rect().center());
    moveTo(target);
    // While over a list, the source viewport shows the move cursor; after the drop it is back to
    // the arrow.
    QCOMPARE(keep->viewport()->cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, target);

    // TABLE lands in Remove after FONT and leaves Keep, and the drop empties Edit1.
    QCOMPARE(window->Adapter().ListItems(TagList::Remove), (Names{"FONT", "TABLE"}));
    QCOMPARE(window->Adapter().ListItems(TagList::Keep), (Names{"BODY", "TD"}));
    QCOMPARE(edit1(), QString());
    QVERIFY(keep->item(0)->isSelected());  // the other selected entry stays
    // No entry is current in Keep once its current entry has moved away.
    QVERIFY(!window->Adapter().ListCurrentIndex(TagList::Keep));
    QCOMPARE(keep->viewport()->cursor().shape(), Qt::ArrowCursor);
  }

  void aDragFromTheRemoveListLeavesNothingSelectedThere() {
    window->Adapter().AddListItem(TagList::Remove, "SPAN");
    QListWidget* remove = child<QListWidget>("ListBox2");
    QListWidget* empty = child<QListWidget>("ListBox3");
    // drag() presses row 0 (FONT), passes the drag distance and releases over the Empty list.
    drag(remove, 0, empty);
    QCOMPARE(window->Adapter().ListItems(TagList::Empty), Names{"FONT"});
    QCOMPARE(window->Adapter().ListItems(TagList::Remove), Names{"SPAN"});
    QVERIFY(remove->selectedItems().isEmpty());  // not the neighbour Qt would pick
    QVERIFY(!window->Adapter().ListCurrentIndex(TagList::Remove));
  }

  // Two ways a press on TD must leave every list as it was: a right-button press released over the
  // Remove list, and a left-button drag released over Label3.
  void nothingMovesWithoutALeftButtonDragOntoAList_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("ontoAList");
    QTest::newRow("right button") << Qt::RightButton << true;
    QTest::newRow("released outside the lists") << Qt::LeftButton << false;
  }
  void nothingMovesWithoutALeftButtonDragOntoAList() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, ontoAList);
    QListWidget* keep = child<QListWidget>("ListBox1");
    // Label3 stands for a point of the window that is not a list.
    QWidget* target = ontoAList ? child<QListWidget>("ListBox2")->viewport() : child<QWidget>("Label3");
    const QPoint end = target->mapTo(window.get(), target->rect().center());
    // The right button opens the list's menu; the user closes it.
    QTimer::singleShot(0, this, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    QTest::mousePress(window->windowHandle(), button, {}, at(keep, 2));
    moveTo(end);
    // Over anything but a list the cursor says no drop.
    if (!ontoAList) QCOMPARE(keepBox()->viewport()->cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(window->windowHandle(), button, {}, end);
    // Both lists are as init left them: nothing moved.
    QCOMPARE(window->Adapter().ListItems(TagList::Keep), (Names{"BODY", "TABLE", "TD"}));
    QCOMPARE(window->Adapter().ListItems(TagList::Remove), Names{"FONT"});
  }

  // Each row clicks a row of a list, presses Ctrl with the key, and gives the three lists expected
  // afterwards. For example, row 1 of ListBox1 is TABLE, and Ctrl+2 moves it to Remove, giving
  // Keep BODY, TD and Remove FONT, TABLE. Ctrl+1 over Keep itself moves nothing.
  void keysMoveTheCurrentEntryAsADropWould_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<Names>("keep");
    QTest::addColumn<Names>("remove");
    QTest::addColumn<Names>("empty");
    QTest::newRow("Keep to Remove") << "ListBox1" << 1 << int(Qt::Key_2) << Names{"BODY", "TD"}
                                    << Names{"FONT", "TABLE"} << Names{};
    QTest::newRow("Keep to Empty") << "ListBox1" << 0 << int(Qt::Key_3) << Names{"TABLE", "TD"} << Names{"FONT"}
                                   << Names{"BODY"};
    QTest::newRow("Remove to Keep") << "ListBox2" << 0 << int(Qt::Key_1) << Names{"BODY", "FONT", "TABLE", "TD"}
                                    << Names{} << Names{};
    QTest::newRow("onto its own list nothing")
        << "ListBox1" << 1 << int(Qt::Key_1) << Names{"BODY", "TABLE", "TD"} << Names{"FONT"} << Names{};
  }
  void keysMoveTheCurrentEntryAsADropWould() {
    QFETCH(QString, from);
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(Names, keep);
    QFETCH(Names, remove);
    QFETCH(Names, empty);
    QListWidget* list = child<QListWidget>(from);
    click(list, row);
    // The click must have shown the entry's name, so that the last check can tell a move from no
    // move.
    QVERIFY(!edit1().isEmpty());
    // The key is kept as an int in the data table and cast back here.
    QTest::keyClick(list, static_cast<Qt::Key>(key), Qt::ControlModifier);
    QCOMPARE(window->Adapter().ListItems(TagList::Keep), keep);
    QCOMPARE(window->Adapter().ListItems(TagList::Remove), remove);
    QCOMPARE(window->Adapter().ListItems(TagList::Empty), empty);
    // A move empties the selected-tag field, as a drop does.
    QCOMPARE(edit1().isEmpty(), keep != Names({"BODY", "TABLE", "TD"}));
  }

  // About1 then Setup1 re-enters the page as the menu keys do. The Keep list must then hold the
  // focus, so that Down alone reaches TABLE.
  void theKeyboardAloneMovesATag() {
    window->Form().Click(ombrix::MenuId::About1);
    window->Form().Click(ombrix::MenuId::Setup1);  // as Alt+V, S does
    QListWidget* keep = child<QListWidget>("ListBox1");
    QCOMPARE(QApplication::focusWidget(), keep);
    QTest::keyClick(keep, Qt::Key_Down);  // from the first entry, current on taking the focus
    QCOMPARE(edit1(), QStringLiteral("TABLE"));
    QTest::keyClick(keep, Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(window->Adapter().ListItems(TagList::Remove), (Names{"FONT", "TABLE"}));
  }

  void eachListsMenuOffersTheMovesWithTheirKeys() {
    QListWidget* remove = child<QListWidget>("ListBox2");
    QStringList shown;
    // Each action becomes its text, a space and its shortcut, then (off) when disabled and (on)
    // when checked; a separator becomes a dash. An action with no shortcut keeps the trailing
    // space, which is why Sort by &Name has two spaces before (on).
    for (QAction* action : remove->actions())
      shown << (action->isSeparator() ? QStringLiteral("-")
                                      : action->text() + QLatin1Char(' ') + action->shortcut().toString() +
                                            (action->isEnabled() ? QString() : QStringLiteral(" (off)")) +
                                            (action->isChecked() ? QStringLiteral(" (on)") : QString()));
    QCOMPARE(remove->contextMenuPolicy(), Qt::ActionsContextMenu);
    // In the Remove list its own move is disabled, and sorting by name is the checked choice.
    QCOMPARE(shown, QStringList({"Move to &Keep list Ctrl+1", "Move to &Remove list Ctrl+2 (off)",
                                 "Move to &Empty list Ctrl+3", "Move to &Drop list Ctrl+4", "-", "Sort by &Name  (on)",
                                 "Sort by &Count "}));
    click(remove, 0);
    // Action 2 is Move to Empty; triggering it moves the clicked FONT.
    remove->actions().at(2)->trigger();  // as the menu does when it is chosen
    QCOMPARE(window->Adapter().ListItems(TagList::Empty), Names{"FONT"});
  }

  void ctrl4MovesATagToTheDropListAndEachListCountsItsTags() {
    QListWidget* remove = child<QListWidget>("ListBox2");
    // The labels use the singular only for one: 3 tags, 1 tag, 0 tags.
    QCOMPARE(count("KeepCount"), QStringLiteral("3 tags"));
    QCOMPARE(count("RemoveCount"), QStringLiteral("1 tag"));
    QCOMPARE(count("DropCount"), QStringLiteral("0 tags"));
    click(remove, 0);
    QTest::keyClick(remove, Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(window->Adapter().ListItems(TagList::Drop), Names{"FONT"});
    QVERIFY(window->Adapter().ListItems(TagList::Remove).empty());
    QCOMPARE(count("RemoveCount"), QStringLiteral("0 tags"));
    QCOMPARE(count("DropCount"), QStringLiteral("1 tag"));

    // And out again by a drag, as from any list.
    QListWidget* drop = child<QListWidget>("ListBox4");
    // Drop row 0 is FONT. Dragging it onto Keep puts it among the others, and both counts follow.
    drag(drop, 0, child<QListWidget>("ListBox1"));
    QCOMPARE(window->Adapter().ListItems(TagList::Keep), (Names{"BODY", "FONT", "TABLE", "TD"}));
    QCOMPARE(count("DropCount"), QStringLiteral("0 tags"));
    QCOMPARE(count("KeepCount"), QStringLiteral("4 tags"));
  }

  // The field is enabled only while an Empty-list entry is clicked, and it keeps separate text for
  // each such tag.
  void theKeepAttributesFieldEditsTheCurrentEmptyTag() {
    window->Adapter().AddListItem(TagList::Empty, "A");
    window->Adapter().AddListItem(TagList::Empty, "IMG");
    auto* field = child<QLineEdit>("KeepAttributes");
    QListWidget* empty = child<QListWidget>("ListBox3");
    click(empty, 0);
    QVERIFY(field->isEnabled());
    QCOMPARE(field->text(), QString());
    // Typing into the field marks the setup as modified.
    QTest::keyClicks(field, QStringLiteral("href title"));
    QVERIFY(window->Form().SetupModified());
    // IMG has no attributes of its own, so the field shows empty; back on A, the typed names
    // return.
    click(empty, 1);
    QCOMPARE(field->text(), QString());
    click(empty, 0);
    QCOMPARE(field->text(), QStringLiteral("href title"));
    // With a Remove entry clicked, the field is disabled and cleared.
    click(child<QListWidget>("ListBox2"), 0);
    QVERIFY(!field->isEnabled());
    QCOMPARE(field->text(), QString());
  }

  void aHarvestedNameShowsItsAttributeCountsAsATip() {
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("p.html"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two A tags carry href, one carries title, and B has no attributes. The tips therefore read
    // href 2, title 1 for A and nothing for B.
    file.write("<a href=x title=t>x</a><a href=y>y</a><b>z</b>\n");
    file.close();
    window->Form().CollectTags(page.toStdString());
    QListWidget* keep = child<QListWidget>("ListBox1");
    // A comes before B in row order.
    QCOMPARE(keep->item(0)->text(), QStringLiteral("A"));
    QCOMPARE(keep->item(0)->toolTip(), QStringLiteral("href 2, title 1"));
    QCOMPARE(keep->item(1)->text(), QStringLiteral("B"));
    QCOMPARE(keep->item(1)->toolTip(), QString());
  }

  void keysThatMoveTheCurrentEntryShowIt() {
    QListWidget* keep = child<QListWidget>("ListBox1");
    click(keep, 0);
    QTest::keyClick(keep, Qt::Key_Down);
    // Down from BODY must make TABLE current and show it in Edit1.
    QCOMPARE(edit1(), QStringLiteral("TABLE"));
  }

 private:
  ombrix::qt::TagListBox* keepBox() const { return child<ombrix::qt::TagListBox>("ListBox1"); }
  QString edit1() const { return child<QLineEdit>("Edit1")->text(); }
  // The text of the count label with this object name, such as KeepCount.
  QString count(const char* name) const { return child<QLabel>(name)->text(); }
  // The middle of a list's row, in the window's coordinates.
  QPoint at(QListWidget* list, int row) const {
    // visualItemRect is in viewport coordinates, so its centre is mapped from the viewport to the
    // window.
    return list->viewport()->mapTo(window.get(), list->visualItemRect(list->item(row)).center());
  }
  // A left press on the platform window at the row's centre; the button stays held for later
  // moves.
  void press(QListWidget* list, int row) {
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at(list, row));
  }
  void click(QListWidget* list, int row) {
    press(list, row);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at(list, row));
  }
  // QTest sends a move with the buttons its last press left held.
  void moveTo(QPoint pos) { QTest::mouseMove(window->windowHandle(), pos); }
  // Presses the row, then moves straight down by the drag distance so the list starts a drag. It
  // then moves to the centre of the target list and releases there.
  void drag(QListWidget* from, int row, QListWidget* to) {
    press(from, row);
    const QPoint end = to->viewport()->mapTo(window.get(), to->viewport()->rect().center());
    moveTo(at(from, row) + QPoint(0, QApplication::startDragDistance()));
    moveTo(end);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, end);
  }
};

// Registers the class under the name TagListTest, with the widgets' application.
OMBRIX_QT_TEST(TagListTest);
#include "tag_list_test.moc"
