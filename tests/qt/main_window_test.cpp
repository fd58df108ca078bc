/*
 * Drives the program's main window through Qt Test. It checks the layout, labels, menus, toolbar
 * and shortcuts the window is built with. It checks the tag lists and document the window holds,
 * read and set through its Adapter. It also covers the strip pass, with its progress, its Escape
 * question and how closing behaves during it. Every test opens a fresh window in init and closes
 * it in cleanup through the WindowHarness base. Message boxes and file dialogs are answered in
 * advance with AnswerNextBox and AnswerNextFileDialog; an answerer must be armed before the action
 * that shows the dialog, and only when one will come. UrlCatcher is registered as the https
 * handler, so link clicks are recorded instead of opened.
 */
#include <QCheckBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "common/text.h"
#include "qt_test_main.h"
#include "ui/program_info.h"
#include "ui/qt/document_editor.h"
#include "ui/qt/help_system.h"
#include "ui/qt/help_window.h"
#include "ui/qt/main_window.h"
#include "ui/qt/tools/dialog_script.h"
#include "window_harness.h"

using ombrix::MenuId;
using ombrix::TagList;
using ombrix::qt::DocumentEditor;
using ombrix::qt::MainWindow;
using ombrix::test::AnswerNextBox;
using ombrix::test::SeenBox;

// Receives the addresses the window asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Every URL handed to the desktop services for the registered scheme, in arrival order.
  QList<QUrl> opened;

 public slots:
  // Its name must match the "open" string given to setUrlHandler, which calls the slot by that
  // name.
  void open(const QUrl& url) { opened << url; }
};

// Each private slot is a test that QtTest runs with init before it and cleanup after it.
class MainWindowTest : public QObject, protected ombrix::test::WindowHarness {
  Q_OBJECT

 private slots:
  // The first test confirms that such a window starts on TabSheet2, with zero tags in each list
  // and both page buttons unchecked.
  void init() { OpenWindow(); }
  void cleanup() { CloseWindow(); }

  void builtWithItsControlsAndTexts() {
    QCOMPARE(window->windowTitle(), QStringLiteral(" Ombrix"));
    // The frame's centre must lie within 2 pixels (Manhattan distance) of the centre of the
    // screen's available area, which leaves room for rounding.
    QVERIFY((window->frameGeometry().center() - window->screen()->availableGeometry().center()).manhattanLength() <= 2);

    QCOMPARE(currentPage(), QStringLiteral("TabSheet2"));
    QVERIFY(!button("ToolButton6")->isChecked());
    QVERIFY(!button("ToolButton7")->isChecked());

    const std::pair<const char*, const char*> panels[] = {
        {"Panel0", "Processing Line : "}, {"Panel1", "Total Lines :"}, {"Panel2", "FileName : "}};
    for (const auto& [name, text] : panels) QCOMPARE(child<QLabel>(name)->text(), QLatin1String(text));
    // The file name reaches the charset, which ends the bar.
    QVERIFY(child<QLabel>("Panel2")->geometry().right() + 10 > child<QLabel>("CharsetPanel")->geometry().left());
    // CharsetPanel must end within 30 pixels of the status bar's right edge.
    QVERIFY(child<QLabel>("CharsetPanel")->geometry().right() > window->statusBar()->width() - 30);
    QCOMPARE(child<QLabel>("CharsetPanel")->text(), QStringLiteral("UTF-8"));

    const std::pair<const char*, const char*> labels[] = {{"Label1", "Keep these Tags :"},
                                                          {"Label2", "Tags to be Removed :"},
                                                          {"Label4", "Tags to make Empty :"},
                                                          {"Label6", "Tags to Drop whole :"},
                                                          {"Label3", "Drag and Drop the Tags to the right place."},
                                                          {"KeepAttributesLabel", "Keep &attributes:"},
                                                          {"Label5", "Selected Tag :"},
                                                          {"Label8", "Operating in Batch Mode"},
                                                          {"Label9", "Files to Convert."},
                                                          {"Label10", "Working on : "}};
    for (const auto& [name, text] : labels) QCOMPARE(child<QLabel>(name)->text(), QLatin1String(text));
    QCOMPARE(child<QListWidget>("ListBox1")->selectionMode(), QAbstractItemView::MultiSelection);
    QCOMPARE(child<QListWidget>("ListBox2")->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(child<QListWidget>("ListBox3")->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(child<QListWidget>("ListBox4")->selectionMode(), QAbstractItemView::SingleSelection);
    for (const char* count : {"KeepCount", "RemoveCount", "EmptyCount", "DropCount"})
      QCOMPARE(child<QLabel>(count)->text(), QStringLiteral("0 tags"));
    QVERIFY(!child<QLineEdit>("KeepAttributes")->isEnabled());
    QVERIFY(child<QLineEdit>("Edit1")->isReadOnly());
    QVERIFY(child<QLineEdit>("Edit1")->text().isEmpty());
    // The doubled ampersand shows one literal '&' instead of marking a mnemonic.
    QCOMPARE(child<QCheckBox>("cbNbsp")->text(), QStringLiteral("Remove all &&nbsp;"));
    QVERIFY(!child<QCheckBox>("cbNbsp")->isChecked());
    // tabOrder walks the focus chain from ListBox1 and keeps only these names, so any other
    // widgets between them do not matter.
    QCOMPARE(tabOrder(),
             QStringList({"ListBox1", "ListBox2", "Edit1", "ListBox3", "KeepAttributes", "ListBox4", "cbNbsp"}));

    QVERIFY(child<QLabel>("VersionText")->text().contains(QStringLiteral("1.1")));
  }

  // The web link is there only when the build names the maker's address.
  void theWebLinkShowsTheMakersAddressOnlyWhenThereIsOne() {
    auto* link = child<QLabel>("Label7");
    QCOMPARE(link->isVisible(), !ombrix::kMakerAddress.empty());

    // SetMakerAddress replaces the build's address at run time, so the rest of the test holds
    // whatever the build names.
    window->SetMakerAddress("maker.example.net");
    QVERIFY(link->isVisible());
    QCOMPARE(link->text(), QStringLiteral("maker.example.net"));
    QCOMPARE(link->toolTip(), QStringLiteral("Visit maker.example.net"));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link->font().underline());

    window->SetMakerAddress("");
    QVERIFY(!link->isVisible());
    QVERIFY(link->toolTip().isEmpty());
    // A click that still reaches it asks nothing and opens nothing. The
    // answerer dies with `scope`, so no later test's box is answered by it.
    QObject scope;
    UrlCatcher catcher;
    // Any QDesktopServices::openUrl for https now goes to catcher.open instead of the system
    // browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    SeenBox box;
    AnswerNextBox(&scope, QMessageBox::Ok, box);
    QTest::mouseClick(link, Qt::LeftButton);
    // Lets any queued reaction to the click run before the checks.
    QApplication::processEvents();
    // Unset before the checks: a failing QVERIFY returns early, and that must not leave the
    // handler pointing at a destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QVERIFY(!box.seen);
    QVERIFY(catcher.opened.isEmpty());
  }

  void toolbar_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("grouped");
    // grouped means checkable. ToolButton6 and ToolButton7 are the ones later tests see checked
    // for the view page and the Setup page.
    QTest::newRow("1") << "ToolButton1"
                       << "New (Ctrl+N)" << false;
    QTest::newRow("2") << "ToolButton2"
                       << "Open HTML File (Ctrl+O)" << false;
    QTest::newRow("3") << "ToolButton3"
                       << "Strip Tags (F5, Ctrl+T)" << false;
    QTest::newRow("4") << "ToolButton4"
                       << "Save HTML (Ctrl+S)" << false;
    QTest::newRow("6") << "ToolButton6"
                       << "View HTML code" << true;
    QTest::newRow("7") << "ToolButton7"
                       << "View Setup" << true;
    QTest::newRow("9") << "ToolButton9"
                       << "Help Contents (F1)" << false;
  }

  // QtTest pairs toolbar_data with toolbar by name, so this test sitting between them does not
  // break the pairing.
  void theEditorFontIsFixedPitch() {
    // What matters for reading markup: a wide and a narrow letter take the
    // same room. (Some monospace fonts do not call themselves fixed pitch.)
    const QFont font = child<DocumentEditor>("Memo1")->font();
    QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    const QFontMetricsF metrics(font);
    QCOMPARE(metrics.horizontalAdvance(QLatin1Char('W')), metrics.horizontalAdvance(QLatin1Char('i')));
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("WWWW")), metrics.horizontalAdvance(QStringLiteral("iiii")));
  }
  void toolbar() {
    QFETCH(QString, name);
    QFETCH(QString, hint);
    QFETCH(bool, grouped);
    QToolButton* b = button(name);
    QCOMPARE(b->toolTip(), hint);
    QCOMPARE(b->isCheckable(), grouped);
    QVERIFY(!b->icon().isNull());
    QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
  }

  void toolbarPlacesAndSeparators() {
    auto* bar = child<QToolBar>("ToolBar1");
    QStringList places;
    // Every action in the bar must map to a widget with one of these names, in this order. A bare
    // separator action would add an unnamed entry and fail the comparison.
    for (QAction* action : bar->actions()) places << bar->widgetForAction(action)->objectName();
    QCOMPARE(places, QStringList({"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton5",
                                  "ToolButton6", "ToolButton7", "ToolButton8", "ToolButton9"}));
  }

  void menusHoldEveryItem() {
    const QList<QPair<QString, QStringList>> expected = {
        {"&File", {"&New", "&Open HTML", "Open &Recent", "&Strip Tags", "Save &Memo", "Re&vert", "-", "E&xit"}},
        {"&Setup", {"&From HTML File", "-", "&Load", "&Save", "Save as &Default", "&Clear"}},
        {"&View", {"&View HTML", "&Setup Tags", "&Encoding"}},
        {"&Help", {"&Contents\tF1", "&Index", "-", "&About"}}};
    // Object names of the items expected to have no icon; every other non-separator item must have
    // one.
    const QStringList withoutGlyph = {"Recent1", "Revert1", "Encoding1", "Index1", "About1"};
    const QList<QAction*> tops = window->menuBar()->actions();
    QCOMPARE(tops.size(), expected.size());
    for (qsizetype i = 0; i < tops.size(); ++i) {
      QCOMPARE(tops[i]->text(), expected[i].first);
      QStringList items;
      for (QAction* item : tops[i]->menu()->actions()) {
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
        if (!item->isSeparator()) QCOMPARE(item->icon().isNull(), withoutGlyph.contains(item->objectName()));
      }
      QCOMPARE(items, expected[i].second);
    }
  }

  void everyMenuHasUniqueMnemonics() {
    // The menu bar's titles form one group and each menu's items another, since mnemonics only
    // need to differ among siblings.
    QList<QList<QAction*>> menus{window->menuBar()->actions()};
    for (QAction* top : window->menuBar()->actions()) menus << top->menu()->actions();
    for (const QList<QAction*>& actions : menus) {
      QStringList keys;
      for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        // Only the part before a tab is the label; the rest is shortcut text.
        const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
        // The first '&' followed by something other than '&' marks the mnemonic. For 'Save &Memo'
        // the key is 'm', compared in lower case.
        const qsizetype amp = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
        QVERIFY2(amp >= 0, qPrintable(text + " has no mnemonic"));
        const QString key = text.mid(amp + 1, 1).toLower();
        QVERIFY2(!keys.contains(key), qPrintable(text + " shares its mnemonic"));
        keys << key;
      }
    }
  }

  void standardShortcutsRunTheirCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("New") << "New1" << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Open") << "OpenHTML1" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("Save") << "SaveMemo" << QKeySequence(Qt::CTRL | Qt::Key_S);
    // Close1 is the Exit item; its shortcut must make the window emit endRequested exactly once.
    QTest::newRow("Quit") << "Close1" << QKeySequence(Qt::CTRL | Qt::Key_Q);
  }
  void standardShortcutsRunTheirCommands() {
    QFETCH(QString, item);
    QFETCH(QKeySequence, keys);
    QCOMPARE(child<QAction>(item)->shortcut(), keys);
    // Shortcuts only fire in the active window, so the test waits until the window really has
    // focus before sending keys.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Two lines give New something to clear, so its effect shows as a line count of zero.
    window->Adapter().ReplaceDocumentLines({"a", "b"});
    QSignalSpy ended(window.get(), &MainWindow::endRequested);
    QString dialogShown;
    // Armed only where a dialog comes: a waiting answer would take a later test's.
    if (item == QLatin1String("OpenHTML1") || item == QLatin1String("SaveMemo"))
      ombrix::qt::AnswerNextFileDialog(this, {}, [&](QFileDialog& d) {
        // The dialog's accept mode tells an Open dialog from a Save dialog.
        dialogShown = d.acceptMode() == QFileDialog::AcceptOpen ? QStringLiteral("open") : QStringLiteral("save");
      });
    QTest::keySequence(window->windowHandle(), keys);

    if (item == QLatin1String("New1")) QCOMPARE(window->Adapter().DocumentLineCount(), std::size_t(0));
    if (item == QLatin1String("OpenHTML1")) QCOMPARE(dialogShown, QStringLiteral("open"));
    if (item == QLatin1String("SaveMemo")) QCOMPARE(dialogShown, QStringLiteral("save"));
    if (item == QLatin1String("Close1")) QCOMPARE(ended.count(), 1);
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);  // a dialog never answered would stay open
  }

  void theStripKeysRunTheStrip_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("F5") << QKeySequence(Qt::Key_F5);
    QTest::newRow("Ctrl+T") << QKeySequence(Qt::CTRL | Qt::Key_T);
  }
  void theStripKeysRunTheStrip() {
    QFETCH(QKeySequence, keys);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->Adapter().AddListItem(TagList::Remove, "b");
    window->Form().HTML1Click();
    auto* memo = child<DocumentEditor>("Memo1");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("<b>x"));
    QTest::keySequence(window->windowHandle(), keys);
    // With 'b' in the Remove list the strip takes off the <b> tag and keeps its text, so either
    // key must leave only 'x'.
    QCOMPARE(memo->Text(), QStringLiteral("x"));
    QCOMPARE(child<QAction>("StripTags1")->shortcut(), QKeySequence(Qt::Key_F5));  // the one the menu shows
  }

  // Alt with a letter opens its menu from anywhere, the editor included,
  // and F1 once the menus are closed again shows the window's topic.
  void altLettersOpenMenusAndF1AfterwardsIsTheWindows_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QKeySequence>("alt");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("escapes");
    // escapes is how many Escape presses the row sends. Where it is two, the menu bar must also
    // have lost focus afterwards.
    QTest::newRow("Alt+F in the editor, Esc") << "view" << QKeySequence(Qt::ALT | Qt::Key_F) << "FileMenu" << 1;
    QTest::newRow("Alt+S in the editor, Esc, Esc") << "view" << QKeySequence(Qt::ALT | Qt::Key_S) << "SetupMenu" << 2;
    QTest::newRow("Alt+H at start, Esc, Esc") << "about" << QKeySequence(Qt::ALT | Qt::Key_H) << "HelpMenu" << 2;
    QTest::newRow("Alt+V at start, Esc") << "about" << QKeySequence(Qt::ALT | Qt::Key_V) << "ViewMenu" << 1;
  }
  void altLettersOpenMenusAndF1AfterwardsIsTheWindows() {
    QFETCH(QString, page);
    QFETCH(QKeySequence, alt);
    QFETCH(QString, menu);
    QFETCH(int, escapes);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* memo = child<DocumentEditor>("Memo1");
    if (page == QLatin1String("view")) {
      window->Form().HTML1Click();
      memo->setFocus();
    }
    QTest::keySequence(window->windowHandle(), alt);
    // QTRY waits, since a menu opened by Alt may only become visible after more events are
    // processed.
    QTRY_VERIFY(child<QMenu>(menu)->isVisible());
    // The Alt letter must not reach the editor as text, nor mark the document modified: the title
    // keeps no '*'.
    QVERIFY(memo->Text().isEmpty());
    QCOMPARE(window->windowTitle(), QStringLiteral(" Ombrix"));
    for (int i = 0; i < escapes; ++i) {
      // Each Escape goes to the open popup's window if there is one, since the shown menu, not the
      // main window, holds the keyboard.
      QWidget* popup = QApplication::activePopupWidget();
      QTest::keyClick(popup ? popup->windowHandle() : window->windowHandle(), Qt::Key_Escape);
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
    if (escapes == 2) QVERIFY(!window->menuBar()->hasFocus());  // letters are the page's again
    QTest::keyClick(window->windowHandle(), Qt::Key_F1);
    QVERIFY(help->Window() && help->Window()->isVisible());
    QCOMPARE(help->Window()->Browser()->documentTitle(), QStringLiteral("Using Ombrix"));
    // Closed so the next row does not start with the help window already shown.
    help->Window()->close();
  }

  void theMoveKeysGoOnWithTheNextEntry() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->Adapter().SetListItems(TagList::Keep, {"a", "b", "c"});
    window->Form().Setup1Click();
    auto* keep = child<QListWidget>("ListBox1");
    keep->setFocus();
    // NoUpdate makes 'a' the current row without selecting it, so the move works on the current
    // entry alone.
    keep->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // Pressing Ctrl+2 twice must move 'a' and then 'b' into the Remove list. After each move the
    // current entry goes on to the next one, leaving only 'c' to keep.
    QTest::keySequence(window->windowHandle(), QKeySequence(Qt::CTRL | Qt::Key_2));
    QTest::keySequence(window->windowHandle(), QKeySequence(Qt::CTRL | Qt::Key_2));
    QCOMPARE(window->Adapter().ListItems(TagList::Remove), (std::vector<std::string>{"a", "b"}));
    QCOMPARE(window->Adapter().ListItems(TagList::Keep), std::vector<std::string>{"c"});
    // The marker for a changed setup must show after the moves.
    QVERIFY(child<QLabel>("SetupModified")->isVisible());
  }

  // A setup or a harvest of 100,000 names shows at once; entry by entry,
  // each copying the list, it took many minutes.
  void aHugeSetupFillsTheListsInOneGo() {
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("huge.tag")).toStdString();
    std::string text = "[KeepTags]\n", html;
    for (int i = 0; i < 100000; ++i) {
      const std::string name = "t" + std::to_string(99999 - i);
      // The names are written in reverse order: i=0 gives '0 =t99999'. The sorted check below then
      // proves the loaded list is sorted, not merely kept in file order.
      text += std::to_string(i) + " =" + name + "\n";
      // The same 100,000 names as tags in one HTML page, for the harvest half of the test.
      html.append(1, '<').append(name).append(1, '>');
    }
    QFile out(QString::fromStdString(file));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text.data(), static_cast<qint64>(text.size()));
    out.close();
    window->Form().LoadTagSetup(file);
    const std::vector<std::string> keep = window->Adapter().ListItems(TagList::Keep);
    QCOMPARE(keep.size(), std::size_t(100000));
    // Under CompareText, 't0' comes first and 't99999' last.
    QCOMPARE(keep.front(), "t0");
    QCOMPARE(keep.back(), "t99999");
    QVERIFY(std::is_sorted(keep.begin(), keep.end(),
                           [](const auto& a, const auto& b) { return ombrix::CompareText(a, b) < 0; }));
    QCOMPARE(child<QLabel>("KeepCount")->text(), QStringLiteral("100000 tags"));

    // Cleared so the harvest must refill all 100,000 names itself instead of finding them already
    // there.
    window->Adapter().ClearList(TagList::Keep);
    const std::string page = dir.filePath(QStringLiteral("huge.html")).toStdString();
    QFile pageOut(QString::fromStdString(page));
    QVERIFY(pageOut.open(QIODevice::WriteOnly));
    pageOut.write(html.data(), static_cast<qint64>(html.size()));
    pageOut.close();
    window->Form().CollectTags(page);
    QCOMPARE(window->Adapter().ListItems(TagList::Keep).size(), std::size_t(100000));
  }

  void whileAStripRunsTheCommandsItRefusesAreDisabled() {
    fillDocument(3000);
    window->Adapter().AddListItem(TagList::Remove, "b");
    // refused must be disabled while the strip runs and enabled again after it; allowed must stay
    // enabled throughout.
    const QStringList refused = {"New1",  "OpenHTML1", "StripTags1",  "SaveMemo",    "TagsFromHTMLFile", "Load1",
                                 "Save1", "Clear1",    "ToolButton1", "ToolButton2", "ToolButton3",      "ToolButton4"};
    const QStringList allowed = {"Close1", "HTML1",       "Setup1",      "Contents1",  "Index1",
                                 "About1", "ToolButton6", "ToolButton7", "ToolButton9"};
    QStringList wrongDuring, wrongAfter;
    const auto check = [&](QStringList& wrong, bool running) {
      for (const QString& name : refused + allowed) {
        QAction* action =
            name.startsWith(QLatin1String("ToolButton")) ? button(name)->defaultAction() : child<QAction>(name);
        const bool shouldBeEnabled = !running || allowed.contains(name);
        if (action->isEnabled() != shouldBeEnabled) wrong << name;
      }
    };
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool progressShown = false;
    // A zero-delay timer fires inside the pass when it first processes events, so the running
    // state is observed mid-pass.
    QTimer::singleShot(0, this, [&] {
      check(wrongDuring, true);
      if (QApplication::overrideCursor()) cursor = QApplication::overrideCursor()->shape();
      progressShown = child<QProgressBar>("WorkProgress")->isVisible();
    });
    // The click returns only after the pass has ended, so everything after it sees the finished
    // state.
    QTest::mouseClick(button("ToolButton3"), Qt::LeftButton);
    check(wrongAfter, false);
    QCOMPARE(wrongDuring, QStringList());
    QCOMPARE(wrongAfter, QStringList());
    QCOMPARE(cursor, Qt::BusyCursor);
    QVERIFY(progressShown);
    // The busy cursor pushed for the pass must be popped again, leaving no override.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!child<QProgressBar>("WorkProgress")->isVisible());
  }

  void theStatusPanelsGrowWithTheirText() {
    auto* lines = child<QLabel>("Panel1");
    // Seven-digit counts: each panel must widen to show its whole text, indent included, instead
    // of clipping it.
    window->Adapter().SetStatusText(1, "Total Lines : 1639821");
    window->Adapter().SetStatusText(0, "Processing Line : 1716123");
    QCoreApplication::processEvents();
    for (QLabel* panel : {child<QLabel>("Panel0"), lines})
      QVERIFY2(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(panel->text()) + panel->indent(),
               qPrintable(panel->text()));
    QVERIFY(child<QLabel>("Panel0")->width() >= 130);
  }

  void totalLinesFollowsTheDocument() {
    auto* lines = child<QLabel>("Panel1");
    fillDocument(3000);
    QCOMPARE(lines->text(), QStringLiteral("Total Lines : 3000"));
    window->Adapter().AddListItem(TagList::Remove, "x");
    window->Adapter().ReplaceDocumentLines({"<p>", "", "  ", "text"});
    QTest::mouseClick(button("ToolButton3"), Qt::LeftButton);  // the strip drops blank lines
    // Of the four lines, the empty one and the spaces-only one are dropped, so four become two.
    QCOMPARE(window->Adapter().DocumentLineCount(), std::size_t(2));
    QCOMPARE(lines->text(), QStringLiteral("Total Lines : 2"));

    auto* memo = child<DocumentEditor>("Memo1");
    memo->setFocus();
    // Ctrl+End then Return adds a line after the last, so the total follows typed edits as well.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(lines->text(), QStringLiteral("Total Lines : 3"));

    SeenBox box;
    AnswerNextBox(this, QMessageBox::Discard, box);  // the typed line is unsaved work
    // New asks first because the typed line left the document modified; Discard lets it clear to
    // zero lines.
    QTest::mouseClick(button("ToolButton1"), Qt::LeftButton);
    QVERIFY(box.seen);
    QCOMPARE(lines->text(), QStringLiteral("Total Lines : 0"));
  }

  void openingTheFileAndSetupMenusSwitchesPages() {
    // Opening the File menu alone switches to TabSheet1 and checks ToolButton6.
    openMenu("FileMenu");
    QCOMPARE(currentPage(), QStringLiteral("TabSheet1"));
    QVERIFY(button("ToolButton6")->isChecked());
    QVERIFY(!button("ToolButton7")->isChecked());
    QVERIFY(!child<QAction>("StripTags1")->isEnabled());  // no Keep or Remove entry yet
    closeMenus();

    // A Keep entry is what lets the Setup menu's Save item be enabled.
    window->Adapter().AddListItem(TagList::Keep, "b");
    openMenu("SetupMenu");
    QCOMPARE(currentPage(), QStringLiteral("Setup"));
    QVERIFY(!button("ToolButton6")->isChecked());
    QVERIFY(button("ToolButton7")->isChecked());
    QVERIFY(child<QAction>("Save1")->isEnabled());
    closeMenus();

    openMenu("ViewMenu");
    QCOMPARE(currentPage(), QStringLiteral("Setup"));  // the View menu switches nothing
    closeMenus();
  }

  void escapeDuringARealPass_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("linesStripped");
    QTest::addColumn<QString>("panel0");
    QTest::newRow("Yes stops one line later") << QMessageBox::Yes << 101 << "Stopped after Line : 101";
    QTest::newRow("No lets it finish") << QMessageBox::No << 3000 << "Processing Line : 3000";
  }
  void escapeDuringARealPass() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, linesStripped);
    QFETCH(QString, panel0);
    // Every line starts as '<b>line N', so a stripped line reads 'line N' and an untouched one
    // keeps its tag.
    fillDocument(3000, "<b>line ");
    window->Adapter().AddListItem(TagList::Remove, "b");

    SeenBox box;
    bool escapeSent = false;
    QTimer::singleShot(0, this, [&] {
      // Runs in the pass's first yield, after line 100.
      escapeSent = window->Form().FRunning;
      // Armed inside the pass, just before the Escape that raises the question, so no earlier box
      // can take the answer.
      AnswerNextBox(this, answer, box);
      QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    });
    QTest::mouseClick(button("ToolButton3"), Qt::LeftButton);

    QVERIFY(escapeSent);
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("You want to stop reading the file?"));
    QCOMPARE(box.title, QStringLiteral("Stop Reading File"));
    QCOMPARE(box.icon, QMessageBox::Question);
    // A stop keeps every line: those not reached stay as they were.
    QCOMPARE(window->Adapter().DocumentLineCount(), std::size_t(3000));
    const auto n = static_cast<std::size_t>(linesStripped);
    QCOMPARE(window->Adapter().DocumentLine(n - 1), "line " + std::to_string(n));
    if (n < 3000) QCOMPARE(window->Adapter().DocumentLine(n), "<b>line " + std::to_string(n + 1));
    QVERIFY(!window->Form().FRunning);
    QTRY_COMPARE(child<QLabel>("Panel0")->text(), panel0);
    QTest::qWait(100);  // a progress figure still due must not cover it
    QCOMPARE(child<QLabel>("Panel0")->text(), panel0);
  }

  void closingDuringARealPassStopsItAndThenCloses() {
    fillDocument(3000, "<b>line ");
    window->Adapter().AddListItem(TagList::Remove, "b");
    QSignalSpy ended(window.get(), &MainWindow::endRequested);
    bool closedAtOnce = true;
    SeenBox box;
    // Runs in the pass's first yield, after line 100.
    QTimer::singleShot(0, this, [&] {
      AnswerNextBox(this, QMessageBox::Discard, box);  // the stripped lines are let go
      // close() during the pass must return false. The window first stops the pass, then asks
      // about the unsaved lines and closes later.
      closedAtOnce = window->close();
    });
    QTest::mouseClick(button("ToolButton3"), Qt::LeftButton);
    QVERIFY(!closedAtOnce);
    // QTRY because the question only comes from the event loop once the pass has stopped.
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Save changes to the document?"));
    // Stopped one line later: the lines not reached keep their tags.
    QCOMPARE(child<QLabel>("Panel0")->text(), QStringLiteral("Stopped after Line : 101"));
    QCOMPARE(window->Adapter().DocumentLineCount(), std::size_t(3000));
    QCOMPARE(window->Adapter().DocumentLine(100), std::string("line 101"));
    QCOMPARE(window->Adapter().DocumentLine(101), std::string("<b>line 102"));
    QVERIFY(!window->isVisible());
    QCOMPARE(ended.count(), 1);
  }

  void closingWithUnsavedWorkAsksFirst_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Cancel keeps the window") << QMessageBox::Cancel << false;
    QTest::newRow("Discard closes it") << QMessageBox::Discard << true;
  }
  void closingWithUnsavedWorkAsksFirst() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closed);
    window->Form().HTML1Click();
    auto* memo = child<DocumentEditor>("Memo1");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("typed"));
    // The leading '*' marks unsaved changes; with no file open, the title is only the program
    // name.
    QCOMPARE(window->windowTitle(), QStringLiteral("*Ombrix"));
    QSignalSpy ended(window.get(), &MainWindow::endRequested);
    SeenBox box;
    AnswerNextBox(this, answer, box);
    window->close();
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Save changes to the document?"));
    QCOMPARE(box.title, QStringLiteral("Ombrix"));
    QCOMPARE(window->isVisible(), !closed);
    QCOMPARE(ended.count(), closed ? 1 : 0);
    // Cancel and Discard alike leave the typed text in the editor; Discard only lets the window
    // go.
    QCOMPARE(memo->Text(), QStringLiteral("typed"));
  }

  void saveAsDefaultIsWhatTheNextWindowStartsWith() {
    // The setup file the test environment uses for defaults; it must not exist yet, so what is
    // read back is this save.
    const QString file = QString::fromStdString(ombrix::test::TestUserSetup());
    QVERIFY(!QFile::exists(file));
    window->Adapter().AddListItem(TagList::Remove, "font");
    window->Adapter().AddListItem(TagList::Empty, "td");
    SeenBox box;
    AnswerNextBox(this, QMessageBox::Ok, box);
    child<QAction>("SaveAsDefault1")->trigger();
    QVERIFY(box.seen);
    // The confirmation must name the file it wrote.
    QVERIFY2(box.text.contains(file), qPrintable(box.text));
    QCOMPARE(box.icon, QMessageBox::Information);

    CloseWindow();
    OpenWindow();
    // Removed only after the new window has read it, so later tests start with no saved default.
    QFile::remove(file);
    QCOMPARE(window->Adapter().ListItems(TagList::Remove), std::vector<std::string>{"font"});
    QCOMPARE(window->Adapter().ListItems(TagList::Empty), std::vector<std::string>{"td"});
  }

  void aRejectedArgumentAsksThenEndsTheProgram() {
    // A window built here with 'page.txt' as its only argument; Create must refuse it before the
    // window is ever shown.
    MainWindow started(*help, {"page.txt"}, "", ombrix::test::TestEnvironment());
    QSignalSpy ended(&started, &MainWindow::endRequested);
    SeenBox box;
    AnswerNextBox(this, QMessageBox::Ok, box);
    started.Create();
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("The selected file is of an unknown type.\nThe program will terminate."));
    QCOMPARE(box.title, QStringLiteral("Ombrix: Unknown File Type"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(ended.count(), 1);
    // The refused name still shows in the file-name panel, without the 'FileName : ' prefix.
    QCOMPARE(started.findChild<QLabel*>(QStringLiteral("Panel2"))->text(), QStringLiteral("page.txt"));
    QVERIFY(started.Form().CommandLineFailed());
  }

  void aFailedConversionClosesTheWindowThenShowsTheErrorThenEnds() {
    QTemporaryDir dir;
    const std::string missing = dir.filePath(QStringLiteral("missing.html")).toStdString();
    MainWindow started(*help, {missing}, "", ombrix::test::TestEnvironment());
    QSignalSpy ended(&started, &MainWindow::endRequested);
    QStringList events;
    // Connected before Create, so the order of the error box and the end signal can be recorded.
    connect(&started, &MainWindow::endRequested, this, [&] { events << QStringLiteral("end"); });
    SeenBox box;
    AnswerNextBox(this, QMessageBox::Ok, box, [&] {
      // Runs when the box appears and records whether the window is still visible behind it. The
      // expected order is the error with the window already gone, then endRequested.
      events << (started.isVisible() ? QStringLiteral("error over the window") : QStringLiteral("error"));
    });
    started.Create();
    started.show();
    // endRequested arrives through the event loop, so the test waits up to 5000 ms for it.
    QVERIFY(ended.wait(5000));
    QCOMPARE(events, QStringList({"error", "end"}));
    QCOMPARE(box.text, QStringLiteral("Cannot open file %1.").arg(QString::fromStdString(missing)));
    QVERIFY(started.Form().CommandLineFailed());
    QCOMPARE(box.title, QStringLiteral("Ombrix"));
    QCOMPARE(box.icon, QMessageBox::Critical);
  }

  void f1ShowsTheHelpOfTheHighlightedMenuItem_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("topic");
    QTest::newRow("Setup Tags") << "ViewMenu"
                                << "Setup1"
                                << "The Setup page";
    // Index1 has no topic of its own, so F1 on it shows the Help menu's topic, 'Using Ombrix'.
    QTest::newRow("Index takes its menu's") << "HelpMenu"
                                            << "Index1"
                                            << "Using Ombrix";
    QTest::newRow("Strip Tags") << "FileMenu"
                                << "StripTags1"
                                << "The File menu";
    QTest::newRow("outside the menus") << ""
                                       << ""
                                       << "Using Ombrix";
  }
  void f1ShowsTheHelpOfTheHighlightedMenuItem() {
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, topic);
    QWindow* target = window->windowHandle();
    if (!menu.isEmpty()) {
      QMenu* popup = openMenu(menu);
      // setActiveAction highlights the item as hovering would. F1 is sent to the menu's window
      // because the shown menu holds the keyboard.
      popup->setActiveAction(child<QAction>(item));
      target = popup->windowHandle();
    }
    QTest::keyClick(target, Qt::Key_F1);
    QVERIFY(help->Window() && help->Window()->isVisible());
    QCOMPARE(help->Window()->Browser()->documentTitle(), topic);
    // F1 in a menu must also close every menu.
    QVERIFY(!QApplication::activePopupWidget());
  }

  void theWebLinkOpensThePageOnlyOnOk_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("opened");
    QTest::newRow("OK") << QMessageBox::Ok << 1;
    QTest::newRow("Cancel") << QMessageBox::Cancel << 0;
  }
  void theWebLinkOpensThePageOnlyOnOk() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, opened);
    // The address is set at run time, so the link is visible whatever the build names.
    window->SetMakerAddress("maker.example.net");
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    SeenBox box;
    AnswerNextBox(this, answer, box);
    QTest::mouseClick(child<QLabel>("Label7"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Internet connection"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(catcher.opened.size(), opened);
    QCOMPARE(box.text, QStringLiteral("Do you want to connect with maker.example.net ?"));
    if (opened) {
      QCOMPARE(catcher.opened.front().host(), QStringLiteral("maker.example.net"));
      const QUrlQuery query(catcher.opened.front());
      QVERIFY(!query.queryItemValue(QStringLiteral("id")).isEmpty());
      // The opened URL must carry a non-empty id and, as v, the same version text that VersionText
      // shows.
      QCOMPARE(query.queryItemValue(QStringLiteral("v")), QStringLiteral("1.1"));
    }
  }

  void keysStillReachTheFocusedControl() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->Form().HTML1Click();
    auto* memo = child<DocumentEditor>("Memo1");
    memo->setFocus();
    // X is sent to the window, yet it must reach the focused editor. Escape with no pass running
    // must ask nothing.
    QTest::keyClick(window->windowHandle(), Qt::Key_X);
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QCOMPARE(memo->Text(), QStringLiteral("x"));
    QVERIFY(!QApplication::activeModalWidget());  // no pass, no question
  }

  void openingAPageShowsTheViewPageAndFreshPanels() {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile out(page);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("<p>a</p>\n<p>b</p>\n");
    out.close();
    // A stale progress figure that opening a page must reset to the bare label.
    window->Adapter().SetStatusText(0, "Processing Line : 77");
    QCOMPARE(currentPage(), QStringLiteral("TabSheet2"));  // the About page
    ombrix::qt::AnswerNextFileDialog(this, {page});
    QTest::mouseClick(button("ToolButton2"), Qt::LeftButton);
    QCOMPARE(currentPage(), QStringLiteral("TabSheet1"));
    QVERIFY(button("ToolButton6")->isChecked());
    QCOMPARE(child<QLabel>("Panel0")->text(), QStringLiteral("Processing Line : "));
    QCOMPARE(child<QLabel>("Panel1")->text(), QStringLiteral("Total Lines : 2"));
    // No space follows the colon here, unlike the panel's starting 'FileName : '.
    QCOMPARE(child<QLabel>("Panel2")->text(), QStringLiteral("FileName :page.html"));
    // At the window's first size the file's name shows whole.
    auto* name = child<QLabel>("Panel2");
    // QTRY because the status bar's layout may settle only after later events.
    QTRY_VERIFY2(name->contentsRect().width() >= name->fontMetrics().horizontalAdvance(name->text()),
                 qPrintable(QString::number(name->contentsRect().width())));

    // Typing and undoing it back leaves the document as saved.
    auto* memo = child<DocumentEditor>("Memo1");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("xy"));
    // Typing marks the title with '*'. Undoing back to the saved state must remove the mark and
    // clear DocumentModified.
    QCOMPARE(window->windowTitle(), QStringLiteral("*page.html - Ombrix"));
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->windowTitle(), QStringLiteral("page.html - Ombrix"));
    QVERIFY(!window->Form().DocumentModified());
  }

  // A dialog never starts in a folder of /proc and its kind, where listing
  // the files may block.
  void noDialogStartsInAVirtualFolder() {
    // A folder of /proc left by an earlier run is not where a dialog starts.
    window.reset();
    // Native user-scope settings under the program's name; the 'files/lastFolder' key holds the
    // folder a dialog last used.
    QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ombrix"), QStringLiteral("ombrix"));
    stored.setValue(QStringLiteral("files/lastFolder"), QStringLiteral("/proc/self"));
    stored.sync();
    // A new window built after the write, so it reads '/proc/self' as its last folder at start.
    window = std::make_unique<MainWindow>(*help, std::vector<std::string>{}, "", ombrix::test::TestEnvironment());
    window->Create();
    window->show();
    QString folder;
    ombrix::qt::AnswerNextFileDialog(this, {}, [&](QFileDialog& d) { folder = d.directory().absolutePath(); });
    window->Form().Click(MenuId::OpenHTML1);
    // The dialog must start somewhere real: the folder is neither empty nor under /proc.
    QVERIFY2(!folder.isEmpty() && !folder.startsWith(QLatin1String("/proc")), qPrintable(folder));
  }

  void findAndGoToLineByKeys() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->Adapter().ReplaceDocumentLines({"alpha", "Needle one", "beta needle", "gamma"});
    window->Form().HTML1Click();
    auto* memo = child<DocumentEditor>("Memo1");
    memo->setFocus();
    QTest::keySequence(window->windowHandle(), QKeySequence(QKeySequence::Find));
    auto* text = child<QLineEdit>("FindText");
    QTRY_VERIFY(text->hasFocus());
    QTest::keyClicks(text, QStringLiteral("needle"));
    const auto at = [memo] { return std::make_pair(memo->Cursor().line, memo->Cursor().column); };
    using Place = std::pair<std::size_t, qsizetype>;
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(memo->SelectedText(), QStringLiteral("Needle"));  // any case
    QCOMPARE(at(), Place(1, 6));
    QTest::keyClick(window->windowHandle(), Qt::Key_F3);
    QCOMPARE(at(), Place(2, 11));
    QTest::keyClick(window->windowHandle(), Qt::Key_F3);  // round past the end
    QCOMPARE(at(), Place(1, 6));
    QTest::keyClick(window->windowHandle(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(at(), Place(2, 11));
    child<QCheckBox>("MatchCase")->setChecked(true);
    QTest::keyClick(window->windowHandle(), Qt::Key_F3);
    QCOMPARE(memo->SelectedText(), QStringLiteral("needle"));
    QCOMPARE(at(), Place(2, 11));
    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("NEEDLE"));
    QTest::keyClick(text, Qt::Key_Return);
    // 'NEEDLE' matches nothing once case counts, and the note must say so.
    QCOMPARE(child<QLabel>("FindNote")->text(), QStringLiteral("Not found"));
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(memo->hasFocus());

    // A repeating zero-interval timer answers the go-to-line dialog, which is modal and keeps
    // keySequence from returning until it closes. On finding the visible input dialog, the timer
    // stops and deletes itself.
    auto* answer = new QTimer(this);
    answer->setInterval(0);
    connect(answer, &QTimer::timeout, this, [answer] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QInputDialog*>(w); dialog && dialog->isVisible()) {
          answer->deleteLater();
          answer->stop();
          dialog->setIntValue(4);
          dialog->accept();
          return;
        }
    });
    answer->start();
    QTest::keySequence(window->windowHandle(), QKeySequence(Qt::CTRL | Qt::Key_G));
    QCOMPARE(at(), Place(3, 0));
  }

  void theWidgetsKeepEveryByteAndTheListsTheirOrder() {
    // Lines holding bytes above 127, in two different forms, must come back byte for byte, with no
    // conversion on the way in or out.
    window->Adapter().ReplaceDocumentLines({"caf\xe9", "", "\xc3\xa9t\xc3\xa9"});
    QCOMPARE(window->Adapter().DocumentLineCount(), std::size_t(3));
    QCOMPARE(window->Adapter().DocumentLine(0), std::string("caf\xe9"));
    QCOMPARE(window->Adapter().DocumentLine(2), std::string("\xc3\xa9t\xc3\xa9"));
    window->Adapter().ReplaceDocumentLines({});
    QCOMPARE(window->Adapter().DocumentLineCount(), std::size_t(0));

    for (const char* tag : {"b", "A", "c", "a", "\xe9m"}) window->Adapter().AddListItem(TagList::Remove, tag);
    // Items are kept sorted: 'A' comes before 'a', and the entry with a high byte comes last.
    QCOMPARE(window->Adapter().ListItems(TagList::Remove), (std::vector<std::string>{"A", "a", "b", "c", "\xe9m"}));
    // No row is current until one is selected; selecting row 2, 'b', makes 2 the current index.
    QVERIFY(!window->Adapter().ListCurrentIndex(TagList::Remove));
    child<QListWidget>("ListBox2")->item(2)->setSelected(true);
    QCOMPARE(window->Adapter().ListCurrentIndex(TagList::Remove), std::optional<std::size_t>(2));
  }

 private:
  // Stops on returning to ListBox1 or once every name is found, so a focus chain that never loops
  // back still ends.
  QStringList tabOrder() const {
    const QStringList names = {"ListBox1", "ListBox2", "Edit1", "ListBox3", "KeepAttributes", "ListBox4", "cbNbsp"};
    QStringList order;
    QWidget* w = child<QWidget>("ListBox1");
    do {
      if (names.contains(w->objectName())) order << w->objectName();
      w = w->nextInFocusChain();
    } while (w != child<QWidget>("ListBox1") && order.size() < names.size());
    return order;
  }

  // Opens a top menu as a click on its title in the menu bar does.
  QMenu* openMenu(const QString& name) {
    QMenu* menu = child<QMenu>(name);
    QMenuBar* bar = window->menuBar();
    // Clicks the centre of the menu's title in the bar, as a user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    // qFatal ends the run, since no caller can go on with a menu that never opened.
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) qFatal("menu %s did not open", qPrintable(name));
    return menu;
  }
  // Closes nested popups one at a time until none is active.
  void closeMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  void fillDocument(int count, const std::string& text = "line ") {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back(text + std::to_string(i));
    window->Adapter().ReplaceDocumentLines(lines);
  }
};

OMBRIX_QT_TEST(MainWindowTest);
#include "main_window_test.moc"
