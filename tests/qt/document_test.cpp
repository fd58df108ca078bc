#include <QPlainTextEdit>
#include <QtTest>

#include "ui/qt/tools/dialog_script.h"
#include "window_harness.h"

using ombrix::MenuId;
using ombrix::TagList;
using ombrix::qt::AnswerNextFileDialog;

namespace {
// A literal's bytes, NULs included.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N]) {
  return QByteArray(text, N - 1);
}
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  return file.readAll();
}
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}
}  // namespace

// Documents through the real window and its file dialogs.
class DocumentTest : public QObject, protected ombrix::test::WindowHarness {
  Q_OBJECT

 private slots:
  void init() {
    OpenWindow();
    QVERIFY(dir.isValid());
  }
  void cleanup() { CloseWindow(); }

  void openAndSaveMemoKeepEveryByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("latin-1 with a NUL") << Bytes("caf\xe9\0\xa0x\r\n\xff\xfe<p>\r\n")
                                        << QString::fromLatin1("caf\xe9", 4) + QChar(0) + QChar(0xa0) +
                                               QStringLiteral("x\n\xff\xfe<p>");
    QTest::newRow("utf-8 with a NUL") << Bytes("\xc3\xa9t\xc3\xa9\0\r\n\xe2\x82\xac\r\n")
                                      << QStringLiteral("\u00e9t\u00e9") + QChar(0) + QStringLiteral("\n\u20ac");
    // A paragraph separator would split the line in the editor.
    QTest::newRow("utf-8 with a paragraph separator")
        << QByteArray("a\xe2\x80\xa9z\r\n") << QString::fromLatin1("a\xe2\x80\xa9z");
  }
  void openAndSaveMemoKeepEveryByte() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    WriteAll(dir.filePath("in.html"), bytes);
    AnswerNextFileDialog(this, {dir.filePath("in.html")});
    window->Form().Click(MenuId::OpenHTML1);
    // The raw text: the plain-text view would turn a no-break space into a space.
    const QString text = child<QPlainTextEdit>("Memo1")->document()->toRawText();
    QCOMPARE(QString(text).replace(QChar::ParagraphSeparator, QLatin1Char('\n')), shown);

    AnswerNextFileDialog(this, {dir.filePath("out.html")});
    window->Form().Click(MenuId::SaveMemo);
    QCOMPARE(ReadAll(dir.filePath("out.html")), bytes);
  }

  void aBatchOfTwoFilesRunsInTheWindow() {
    const QByteArray page("<FONT size=2>Hi</FONT>\n<P>there</P>\n");
    WriteAll(dir.filePath("a.html"), page);
    WriteAll(dir.filePath("b.html"), page);
    window->AddListItem(TagList::Remove, "FONT");
    AnswerNextFileDialog(this, {dir.filePath("a.html"), dir.filePath("b.html")});
    QTest::mouseClick(button("ToolButton2"), Qt::LeftButton);

    for (const char* name : {"a.html", "b.html"}) {
      QCOMPARE(ReadAll(dir.filePath(name)), QByteArray("Hi\r\n<P>there</P>\r\n"));
      QCOMPARE(ReadAll(dir.filePath(name).replace(".html", ".~tml")), page);
    }
    QCOMPARE(currentPage(), QStringLiteral("BatchView"));
    QCOMPARE(child<QLabel>("Label9")->text(), QStringLiteral("2 of 2 Files Converted"));
    QCOMPARE(child<QLabel>("Label10")->text(), QStringLiteral("All Done"));
    QCOMPARE(child<QLabel>("Panel2")->text(), QStringLiteral("FileName :b.html"));
    auto* memo = child<QPlainTextEdit>("Memo1");
    QVERIFY(memo->toPlainText().isEmpty());
    QVERIFY(!memo->isHidden());
    QCOMPARE(window->Form().FCurrentFile, dir.filePath("b.html").toStdString());
  }

  void theDialogsShowTheSharedStateAndKeepThePickedFilter() {
    ombrix::TForm1& form = window->Form();
    const QString page = dir.filePath("a.html");
    WriteAll(page, "x\n");
    form.FCurrentFile = page.toStdString();
    QFileDialog::FileMode mode{};
    QStringList filters, selected;
    QString suffix;
    AnswerNextFileDialog(this, {}, [&](QFileDialog& d) {
      mode = d.fileMode();
      filters = d.nameFilters();
      selected = d.selectedFiles();
      suffix = d.defaultSuffix();
    });
    form.Click(MenuId::OpenHTML1);
    QCOMPARE(mode, QFileDialog::ExistingFiles);  // several files, each one that exists
    QCOMPARE(filters, QStringList{"HTML Files (*.html *.htm)"});
    QCOMPARE(selected, QStringList{page});
    QCOMPARE(suffix, QStringLiteral("html"));
    QCOMPARE(form.OpenDialog1.fileName, page.toStdString());

    window->AddListItem(TagList::Keep, "B");
    AnswerNextFileDialog(this, {dir.filePath("setup.tag")},
                         [](QFileDialog& d) { d.selectNameFilter(QStringLiteral("All files (*.*)")); });
    form.Click(MenuId::Save1);
    QCOMPARE(form.SaveDialog1.filterIndex, 2);
    QCOMPARE(form.SaveDialog1.fileName, dir.filePath("setup.tag").toStdString());
    QString shownFilter;
    AnswerNextFileDialog(this, {}, [&](QFileDialog& d) { shownFilter = d.selectedNameFilter(); });
    form.Click(MenuId::SaveMemo);
    QCOMPARE(shownFilter, QStringLiteral("All files (*.*)"));
  }

 private:
  QTemporaryDir dir;
};

QTEST_MAIN(DocumentTest)
#include "document_test.moc"
