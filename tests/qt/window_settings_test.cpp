#include <QtTest>

#include "qt_test_main.h"
#include "ui/qt/tools/dialog_script.h"
#include "window_harness.h"

using ombrix::MenuId;
using ombrix::TagList;
using ombrix::qt::AnswerNextFileDialog;

// What one run of the window leaves for the next, through its settings.
class WindowSettingsTest : public QObject, protected ombrix::test::WindowHarness {
  Q_OBJECT

 private slots:
  void init() {
    OpenWindow();
    QVERIFY(dir.isValid());
  }
  void cleanup() { CloseWindow(); }

  void theNextRunOpensWhereThisOneLeftOff() {
    const QRect moved(QPoint(40, 30), QSize(640, 480));
    window->setGeometry(moved);
    window->Adapter().AddListItem(TagList::Keep, "B");
    const QString setup = dir.filePath(QStringLiteral("mine.tag"));
    AnswerNextFileDialog(this, {setup});
    window->Form().Click(MenuId::Save1);
    window->close();
    reopen();

    QCOMPARE(window->geometry(), moved);
    QString proposed, folder;
    AnswerNextFileDialog(this, {}, [&](QFileDialog& d) {
      proposed = d.selectedFiles().value(0);
      folder = d.directory().absolutePath();
    });
    window->Form().Click(MenuId::Load1);  // nothing loaded in this run yet
    QCOMPARE(proposed, setup);
    AnswerNextFileDialog(this, {}, [&](QFileDialog& d) { folder = d.directory().absolutePath(); });
    window->Form().Click(MenuId::OpenHTML1);  // no file named yet: the last folder
    QCOMPARE(folder, QDir(dir.path()).absolutePath());
  }

 private:
  // A new window, as the next start of the program makes it.
  void reopen() {
    window.reset();
    window = std::make_unique<ombrix::qt::MainWindow>(*help, std::vector<std::string>{});
    window->Create();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }

  QTemporaryDir dir;
};

OMBRIX_QT_TEST(WindowSettingsTest);
#include "window_settings_test.moc"
