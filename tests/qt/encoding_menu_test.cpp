/*
 * Checks the Encoding submenu under View through the real window. init writes and opens an
 * undeclared page and expects its bytes 0xE9 and 0xE8 to read as é and è. The slots pick other
 * entries and check the re-decoded text and the charset panel. They also check the checked entry,
 * the question about unsaved edits, and F1 help. checked() emits aboutToShow first, so the menu
 * refreshes its check marks as it would when opened.
 */
#include <QtTest>

#include "qt_test_main.h"
#include "ui/qt/document_editor.h"
#include "ui/qt/help_window.h"
#include "ui/qt/tools/dialog_script.h"
#include "window_harness.h"

using ombrix::MenuId;
using ombrix::qt::AnswerNextFileDialog;
using ombrix::qt::DocumentEditor;
using ombrix::test::AnswerNextBox;
using ombrix::test::SeenBox;

// View -> Encoding through the real window.
class EncodingMenuTest : public QObject, protected ombrix::test::WindowHarness {
  Q_OBJECT

 private slots:
  void init() {
    OpenWindow();
    QVERIFY(dir.isValid());
    // A Western page without a declaration: "café crème" in windows-1252.
    QFile file(dir.filePath("page.html"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<p>caf\xe9 cr\xe8me</p>\n");
    file.close();
    AnswerNextFileDialog(this, {dir.filePath("page.html")});
    window->Form().Click(MenuId::OpenHTML1);
    QCOMPARE(memo()->Text(), u"<p>caf\u00e9 cr\u00e8me</p>"_qs);
  }
  void cleanup() { CloseWindow(); }

  void theViewMenuReopensThePageInTheChosenEncoding() {
    QMenu* encodings = child<QMenu>("EncodingMenu");
    QCOMPARE(child<QMenu>("ViewMenu")->actions().contains(encodings->menuAction()), true);
    QCOMPARE(checked(), QStringLiteral("windows-1252"));

    // Reopened as ISO-8859-2, 0xE9 is still é but 0xE8 becomes U+010D. This is a new reading, not
    // an edit, so the document stays unmodified.
    entry("ISO-8859-2")->trigger();
    QCOMPARE(memo()->Text(), u"<p>caf\u00e9 cr\u010dme</p>"_qs);
    QCOMPARE(child<QLabel>("CharsetPanel")->text(), QStringLiteral("ISO-8859-2"));
    QCOMPARE(checked(), QStringLiteral("ISO-8859-2"));
    QVERIFY(!window->Form().DocumentModified());
  }

  void unsavedEditsAreAskedForFirst() {
    memo()->SetCursor({0, 0});
    // One typed character makes the document modified, so changing the encoding has to ask first.
    memo()->Insert(QStringLiteral("x"), true);
    SeenBox seen;
    AnswerNextBox(this, QMessageBox::Cancel, seen);
    entry("KOI8-R")->trigger();
    QVERIFY(seen.seen);
    QCOMPARE(memo()->Text(), u"x<p>caf\u00e9 cr\u00e8me</p>"_qs);
    QCOMPARE(child<QLabel>("CharsetPanel")->text(), QStringLiteral("windows-1252"));

    // Discard drops the edit and reopens the page in KOI8-R, where 0xE9 and 0xE8 become U+0418 and
    // U+0425.
    AnswerNextBox(this, QMessageBox::Discard, seen);
    entry("KOI8-R")->trigger();
    QCOMPARE(memo()->Text(), u"<p>caf\u0418 cr\u0425me</p>"_qs);
    QCOMPARE(child<QLabel>("CharsetPanel")->text(), QStringLiteral("KOI8-R"));
  }

  void f1InTheMenuShowsTheHelpOnTheViewPage() {
    QMenu* encodings = child<QMenu>("EncodingMenu");
    encodings->popup(window->geometry().center());
    QVERIFY(QTest::qWaitFor([encodings] { return encodings->isVisible(); }));
    encodings->setActiveAction(entry("KOI8-R"));
    // F1 pressed while an entry of the open menu is active must open help at the View page.
    QTest::keyClick(encodings->windowHandle(), Qt::Key_F1);
    QVERIFY(help->Window() && help->Window()->isVisible());
    QCOMPARE(help->Window()->Browser()->documentTitle(), QStringLiteral("The View page"));
  }

  void anEncodingTheListLacksIsShownCheckedWhileOnShow() {
    QFile file(dir.filePath("greek.html"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<meta charset=windows-1253>\n<p>\xe1\xe2\xe3</p>\n");
    file.close();
    AnswerNextFileDialog(this, {dir.filePath("greek.html")});
    window->Form().Click(MenuId::OpenHTML1);
    // windows-1253 comes from the page's declaration, not from the menu's list, so its entry is
    // shown checked only while it is the page's charset. After switching to UTF-8, that entry is
    // hidden.
    QCOMPARE(checked(), QStringLiteral("windows-1253"));
    entry("UTF-8")->trigger();
    QCOMPARE(checked(), QStringLiteral("UTF-8"));
    QVERIFY(!entry("windows-1253")->isVisible());
  }

 private:
  DocumentEditor* memo() const { return child<DocumentEditor>("Memo1"); }
  QAction* entry(const QString& text) const {
    for (QAction* action : child<QMenu>("EncodingMenu")->actions())
      if (action->text() == text) return action;
    // qFatal ends the run when no entry has the given text, so entry never falls off its end
    // without returning an action.
    qFatal("no encoding %s", qPrintable(text));
  }
  // The entry checked when the menu opens.
  QString checked() const {
    QMenu* menu = child<QMenu>("EncodingMenu");
    emit menu->aboutToShow();
    QString name;
    for (QAction* action : menu->actions())
      if (action->isChecked() && action->isVisible()) name += action->text();
    return name;
  }

  QTemporaryDir dir;
};

OMBRIX_QT_TEST(EncodingMenuTest);
#include "encoding_menu_test.moc"
