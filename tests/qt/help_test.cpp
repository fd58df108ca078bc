/*
 * Checks the help system against the bundled help resource. Each context the program asks for must
 * open a visible help window on its expected topic, and an unknown context must fall back to
 * Contents. Every contents and index entry must name a topic that exists, with the anchor it
 * points to. Each test starts from a fresh HelpSystem that init points at the resource file and
 * cleanup drops, so no window or chosen file carries over between tests. Further cases drive the
 * SEARCH() macro through the index tab, check that other macros open nothing, and switch to a help
 * file written to a temporary folder.
 */
#include <QtTest>
#include <memory>

#include "qt_test_main.h"
#include "ui/qt/help_system.h"
#include "ui/qt/help_window.h"

using ombrix::qt::HelpBook;
using ombrix::qt::HelpSystem;

namespace {
// Resource path inside the program's Qt resources; both init and the contents and index check read
// it.
const QString kHelpFile = QStringLiteral(":/help/ombrix.help");

// Reads a topic from the Qt resources by putting ':' before the URL's path. A missing or
// unreadable file gives an empty string, which Resolves counts as a missing topic.
QString ResourceText(const QUrl& url) {
  QFile file(QLatin1Char(':') + url.path());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Whether the topic behind `url` exists and holds the anchor it names.
bool Resolves(const QUrl& url) {
  const QString text = ResourceText(url);
  if (text.isEmpty()) return false;
  // A URL without a fragment only needs its topic to exist. With one, e.g. 'page.html#backup', the
  // topic text must contain name="backup".
  return !url.hasFragment() || text.contains(QStringLiteral("name=\"%1\"").arg(url.fragment()));
}
}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    help = std::make_unique<HelpSystem>();
    help->SetHelpFile(kHelpFile);
  }
  void cleanup() { help.reset(); }

  void everyContextTheProgramAsksForHasItsTopic_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("title");
    // Each row pairs a context number the program passes to ShowContext with the document title
    // its topic must carry.
    QTest::newRow("window") << 100 << "Using Ombrix";
    QTest::newRow("Setup Tags") << 300 << "The Setup page";
    QTest::newRow("File menu") << 500 << "The File menu";
    QTest::newRow("Setup menu") << 600 << "The Setup menu";
    QTest::newRow("View HTML") << 700 << "The View page";
    QTest::newRow("About") << 9999 << "About Ombrix";
  }
  void everyContextTheProgramAsksForHasItsTopic() {
    QFETCH(int, context);
    QFETCH(QString, title);
    help->ShowContext(context);
    QVERIFY(help->Window() && help->Window()->isVisible());
    QCOMPARE(help->Window()->Browser()->documentTitle(), title);
    // More than 200 characters of plain text tells a real topic from an empty or stub page.
    QVERIFY(help->Window()->Browser()->toPlainText().size() > 200);
  }

  void anUnknownContextShowsTheContents() {
    // 4242 is in none of the rows above, so the fallback path is the one exercised.
    help->ShowContext(4242);
    QCOMPARE(help->Window()->Browser()->documentTitle(), QStringLiteral("Contents"));
  }

  void everyContentsAndIndexEntryLeadsToAnExistingPlace() {
    const HelpBook book = HelpBook::Load(kHelpFile);
    QVERIFY(book.IsValid());
    QVERIFY(Resolves(book.contentsTopic));
    QVERIFY(!book.contents.isEmpty());
    // QVERIFY2 prints the failing entry's title, so a broken link points straight to its entry.
    for (const auto& [title, topic] : book.contents) QVERIFY2(Resolves(topic), qPrintable(title));
    QVERIFY(!book.index.isEmpty());
    for (const auto& [keyword, topic] : book.index) QVERIFY2(Resolves(topic), qPrintable(keyword));
  }

  void contentsShowsTheTopicsWindow() {
    help->ShowContents();
    // Tab 0 is the contents tab; the search test below expects tab 1 for the index.
    QCOMPARE(help->Window()->Tabs()->currentIndex(), 0);
    QCOMPARE(help->Window()->Browser()->documentTitle(), QStringLiteral("Contents"));
  }

  void searchOpensTheIndexAndTypingFindsAKeyword() {
    help->RunMacro(QStringLiteral("SEARCH()"));
    auto* window = help->Window();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->Tabs()->currentIndex(), 1);
    // Typing 'BACK' must make 'backup files' the current index entry, so matching ignores case.
    // Return then opens that entry's page and anchor.
    QTest::keyClicks(window->SearchField(), QStringLiteral("BACK"));
    QVERIFY(window->IndexList()->currentItem());
    QCOMPARE(window->IndexList()->currentItem()->text(), QStringLiteral("backup files"));
    QTest::keyClick(window->SearchField(), Qt::Key_Return);
    QCOMPARE(window->Browser()->source().fileName(), QStringLiteral("conversion.html"));
    QCOMPARE(window->Browser()->source().fragment(), QStringLiteral("backup"));
  }

  void otherMacrosDoNothing() {
    // A jump macro is not SEARCH(), so no help window may be created at all.
    help->RunMacro(QStringLiteral("JumpId(`ombrix.hlp',`x')"));
    QVERIFY(!help->Window());
  }

  void forcingTheFileBringsTheNamedHelpFileOnShow() {
    QTemporaryDir dir;
    QFile other(dir.filePath(QStringLiteral("other.help")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("title=Other Help\ncontents=start.html\n");
    other.close();
    QFile start(dir.filePath(QStringLiteral("start.html")));
    QVERIFY(start.open(QIODevice::WriteOnly));
    start.write("<html><head><title>Start</title></head><body>Other</body></html>");
    start.close();

    // Contents is shown first, so a window already holds the resource's book when the file is
    // changed under it.
    help->ShowContents();
    help->SetHelpFile(other.fileName());
    // After ForceFile the open window must hold the newly set book: its title comes from the
    // 'title=' line written above, and the next ShowContents must show the 'contents=' page.
    help->ForceFile();
    QCOMPARE(help->Window()->Book().title, QStringLiteral("Other Help"));
    help->ShowContents();
    QCOMPARE(help->Window()->Browser()->documentTitle(), QStringLiteral("Start"));
  }

 private:
  // Owned per test: created in init and reset in cleanup.
  std::unique_ptr<HelpSystem> help;
};

OMBRIX_QT_TEST(HelpTest);
#include "help_test.moc"
