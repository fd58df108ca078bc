/*
 * Runs documents through the full window. Files are written to a temporary folder, the window's
 * file dialogs and message boxes are answered by queued callbacks, and commands are triggered
 * through the form or its actions. Each slot then compares file bytes, editor text and labels.
 * Cases cover byte-exact reading and saving in several charsets and keeping the bytes of unedited
 * text in a legacy page. They also cover the busy status, batches with backups and a failed file,
 * the question before replacing a file, and what the dialogs show and remember. Each answer is
 * queued before the command that opens its dialog.
 */
#include <iconv.h>
#include <QProgressBar>
#include <QtTest>

#include "qt_test_main.h"
#include "ui/qt/document_editor.h"
#include "ui/qt/tools/dialog_script.h"
#include "window_harness.h"

using ombrix::MenuId;
using ombrix::TagList;
using ombrix::qt::AnswerNextFileDialog;
using ombrix::qt::DocumentEditor;
using ombrix::test::AnswerNextBox;
using ombrix::test::SeenBox;
Q_DECLARE_METATYPE(ombrix::MenuId)

namespace {
// A literal's bytes, NULs included.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N]) {
  // N includes the literal's terminating NUL, so N - 1 keeps every byte before it, embedded NULs
  // included.
  return QByteArray(text, N - 1);
}
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  return file.readAll();
}
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A short write counts as a failure, just like a failed open.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}
// A text in a legacy charset, as an old editor would have saved it.
QByteArray Encoded(const QString& text, const char* charset) {
  const QByteArray utf8 = text.toUtf8();
  iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) qFatal("no charset %s", charset);
  // Four output bytes per UTF-8 byte leave room for the conversion; the unused tail, counted by
  // outLeft, is cut off afterwards.
  QByteArray out(utf8.size() * 4, '\0');
  char* in = const_cast<char*>(utf8.constData());
  char* to = out.data();
  std::size_t inLeft = static_cast<std::size_t>(utf8.size()), outLeft = static_cast<std::size_t>(out.size());
  if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) qFatal("cannot encode in %s", charset);
  iconv_close(cd);
  out.truncate(out.size() - static_cast<qsizetype>(outLeft));
  return out;
}
// Builds the character the editor shows for an undecodable byte, U+DC00 plus the byte; for
// example, 0xE9 becomes U+DCE9.
QString Escape(unsigned char byte) { return QChar(static_cast<char16_t>(0xDC00 + byte)); }

// Notes what the status bar says of the work under way each time it is drawn.
class WorkWatcher : public QObject {
 public:
  // Installs itself as an event filter on the label, so it sees every paint of the status text.
  explicit WorkWatcher(QLabel* text) : text_(text) { text->installEventFilter(this); }
  QStringList seen;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Only paints of a visible label are recorded. " (busy)" is appended when the wait cursor is
    // the override cursor at that moment, tying each entry to the busy state.
    if (event->type() == QEvent::Paint && text_->isVisible()) {
      const QCursor* cursor = QApplication::overrideCursor();
      seen << text_->text() + (cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral(" (busy)") : QString());
    }
    // Returning false lets the label paint as usual.
    return false;
  }

 private:
  QLabel* text_;
};
}  // namespace

// Documents through the real window and its file dialogs.
class DocumentTest : public QObject, protected ombrix::test::WindowHarness {
  Q_OBJECT

 private slots:
  void init() {
    OpenWindow();
    QVERIFY(dir.isValid());
    // Each test starts with an empty folder: a file left there would be a
    // question before it is replaced.
    for (const QFileInfo& file : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden))
      QFile::remove(file.absoluteFilePath());
  }
  void cleanup() { CloseWindow(); }

  // Each row gives the file bytes, the text the editor must show and the name the charset panel
  // must show. crlf makes a row's lines CRLF-terminated, so saving must restore those endings. The
  // first row is UTF-8 with one stray 0xE9 byte, which must be shown as Escape(0xe9) and written
  // back unchanged. The CP932 row declares Shift_JIS, and the panel shows the declared name.
  void openAndSaveMemoKeepEveryByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("charset");
    const QString korean = QStringLiteral(
        "<p>\uc548\ub155\ud558\uc138\uc694. \uc624\ub298\uc740 \ub0a0\uc528\uac00 \uc815\ub9d0 "
        "\uc88b\uc2b5\ub2c8\ub2e4. \uc6b0\ub9ac\ub294 \ud55c\uad6d\uc5b4\ub85c \ub41c "
        "\ubb38\uc11c\ub97c \uc2dc\ud5d8\ud558\uace0 \uc788\uc2b5\ub2c8\ub2e4.</p>\n<p>\uc774 "
        "\ubb38\uc7a5\uc740 \ubb38\uc790 \uc9d1\ud569\uc744 \ucd94\uce21\ud558\uae30 \uc704\ud55c "
        "\uac83\uc785\ub2c8\ub2e4.</p>");
    const QString japanese = QStringLiteral(
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n<p>\u3053\u3093\u306b"
        "\u3061\u306f\u3002\u65e5\u672c\u8a9e\u306e\u6587\u66f8\u3067\u3059\u3002\uff21\uff22</p>");
    const QString french = QStringLiteral(
        "<p>Caf\u00e9 cr\u00e8me, na\u00efve fa\u00e7ade \u2014 \u201cd\u00e9j\u00e0 vu\u201d for "
        "\u20ac5.</p>\n<p>Les \u00e9l\u00e8ves \u00e0 l\u2019\u00e9cole.</p>");
    // Turns each LF into CRLF and adds a final CRLF; for example, "a\nb" becomes "a\r\nb\r\n".
    const auto crlf = [](QByteArray bytes) { return bytes.replace("\n", "\r\n") + "\r\n"; };
    QTest::newRow("utf-8 with one latin-1 byte")
        << crlf(
               "<p>Caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
               "e \xe9t\xc3\xa9</p>")
        << QStringLiteral("<p>Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e ") + Escape(0xe9) + QStringLiteral("t\u00e9</p>")
        << "UTF-8";
    QTest::newRow("euc-kr, guessed") << crlf(Encoded(korean, "EUC-KR")) << korean << "EUC-KR";
    QTest::newRow("shift-jis, declared") << crlf(Encoded(japanese, "CP932")) << japanese << "Shift_JIS";
    QTest::newRow("windows-1252") << crlf(Encoded(french, "WINDOWS-1252")) << french << "windows-1252";
    // A NUL and U+2029 stay inside their lines, because only CRLF splits lines. The bytes already
    // end in CRLF, so crlf is not applied.
    QTest::newRow("utf-8 with a NUL and a paragraph separator")
        << Bytes("\xc3\xa9t\xc3\xa9\0\r\na\xe2\x80\xa9z\r\n")
        << QStringLiteral("\u00e9t\u00e9") + QChar(0) + QStringLiteral("\na\u2029z") << "UTF-8";
  }
  // Opens the file with OpenHTML1 and saves it under another name with SaveMemo; the saved file
  // must match the input byte for byte.
  void openAndSaveMemoKeepEveryByte() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, charset);
    WriteAll(dir.filePath("in.html"), bytes);
    AnswerNextFileDialog(this, {dir.filePath("in.html")});
    window->Form().Click(MenuId::OpenHTML1);
    QCOMPARE(child<DocumentEditor>("Memo1")->Text(), shown);
    QCOMPARE(child<QLabel>("CharsetPanel")->text(), charset);

    AnswerNextFileDialog(this, {dir.filePath("out.html")});
    window->Form().Click(MenuId::SaveMemo);
    QCOMPARE(ReadAll(dir.filePath("out.html")), bytes);
  }

  // The page is EUC-KR text, then a lone 0x80 byte, then CRLF. One character typed at the end must
  // be saved in EUC-KR after the 0x80. page.chopped(2) removes only the CRLF, so every old byte is
  // expected unchanged before the new character's bytes and the final CRLF.
  void anEditedLegacyPageKeepsTheBytesOfWhatWasNotEdited() {
    const QByteArray page = Encoded(QStringLiteral("<p>\uc548\ub155\ud558\uc138\uc694 \ud55c\uad6d\uc5b4 "
                                                   "\ubb38\uc11c\uc785\ub2c8\ub2e4</p>"),
                                    "EUC-KR") +
                            "\x80\r\n";
    WriteAll(dir.filePath("in.html"), page);
    AnswerNextFileDialog(this, {dir.filePath("in.html")});
    window->Form().Click(MenuId::OpenHTML1);
    auto* memo = child<DocumentEditor>("Memo1");
    // Focus followed by End places the caret after the 0x80 byte, at the end of the page's only
    // line.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End);
    // A Hangul syllable of the charset, as an input method hands it over.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("\ub05d"));
    QApplication::sendEvent(memo, &typed);
    AnswerNextFileDialog(this, {dir.filePath("out.html")});
    window->Form().Click(MenuId::SaveMemo);
    QCOMPARE(ReadAll(dir.filePath("out.html")), page.chopped(2) + Encoded(QStringLiteral("\ub05d"), "EUC-KR") + "\r\n");
  }

  // Here the commands run through the window's actions. Exactly one busy entry is expected for
  // reading and one for writing. Afterwards the override cursor must be gone and the status label
  // hidden.
  void openingAndSavingShowTheWorkUnderWay() {
    WriteAll(dir.filePath("in.html"), "<p>x</p>\r\n");
    WorkWatcher watcher(child<QLabel>("WorkText"));
    AnswerNextFileDialog(this, {dir.filePath("in.html")});
    child<QAction>("OpenHTML1")->trigger();
    AnswerNextFileDialog(this, {dir.filePath("out.html")});
    child<QAction>("SaveMemo")->trigger();
    QCOMPARE(watcher.seen, QStringList({"Reading in.html (busy)", "Writing out.html (busy)"}));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!child<QLabel>("WorkText")->isVisible());
  }

  void aBatchOfTwoFilesRunsInTheWindow() {
    const QByteArray page("<FONT size=2>Hi</FONT>\n<P>there</P>\n");
    WriteAll(dir.filePath("a.html"), page);
    WriteAll(dir.filePath("b.html"), page);
    // Putting FONT on the Remove list strips those tags but keeps their content. Picking two files
    // in the dialog of ToolButton2 converts both in place.
    window->Adapter().AddListItem(TagList::Remove, "FONT");
    AnswerNextFileDialog(this, {dir.filePath("a.html"), dir.filePath("b.html")});
    QTest::mouseClick(button("ToolButton2"), Qt::LeftButton);

    for (const char* name : {"a.html", "b.html"}) {
      QCOMPARE(ReadAll(dir.filePath(name)), QByteArray("Hi\n<P>there</P>\n"));
      // Each original file is kept beside its converted copy, with ".html" changed to ".~tml".
      QCOMPARE(ReadAll(dir.filePath(name).replace(".html", ".~tml")), page);
    }
    // After the batch, the window shows BatchView with its counters and Panel2 names the last
    // file. The memo is empty but not hidden, while FCurrentFile points to b.html.
    QCOMPARE(currentPage(), QStringLiteral("BatchView"));
    QCOMPARE(child<QLabel>("Label9")->text(), QStringLiteral("2 of 2 done, 0 failed"));
    QCOMPARE(child<QProgressBar>("BatchProgress")->value(), 2);
    QCOMPARE(child<QLabel>("Label10")->text(), QStringLiteral("All Done"));
    QCOMPARE(child<QLabel>("Panel2")->text(), QStringLiteral("FileName :b.html"));
    auto* memo = child<DocumentEditor>("Memo1");
    QVERIFY(memo->Text().isEmpty());
    QVERIFY(!memo->isHidden());
    QCOMPARE(window->Form().FCurrentFile, dir.filePath("b.html").toStdString());
  }

  void bothSaveCommandsAskBeforeReplacingAFile_data() {
    QTest::addColumn<MenuId>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Save Memo, No") << MenuId::SaveMemo << "old.html" << QMessageBox::No;
    QTest::newRow("Save Memo, Yes") << MenuId::SaveMemo << "old.html" << QMessageBox::Yes;
    QTest::newRow("Save, No") << MenuId::Save1 << "old.tag" << QMessageBox::No;
    QTest::newRow("Save, Yes") << MenuId::Save1 << "old.tag" << QMessageBox::Yes;
  }
  // The file already exists, so the dialog's own button raises the replace question, which
  // AnswerNextBox answers. dialogLeftOpen becomes true only if the dialog is still visible once
  // the zero-delay timer fires after the answer. That timer then cancels the dialog.
  void bothSaveCommandsAskBeforeReplacingAFile() {
    QFETCH(MenuId, command);
    QFETCH(QString, name);
    QFETCH(QMessageBox::StandardButton, answer);
    const QString file = dir.filePath(name);
    WriteAll(file, "old text\n");
    // Both the document and the tag list get content, so either command has something to write
    // over "old text".
    window->Adapter().ReplaceDocumentLines({"new"});
    window->Adapter().AddListItem(TagList::Keep, "B");
    SeenBox box;
    bool dialogLeftOpen = false;
    AnswerNextFileDialog(this, {file}, [&](QFileDialog& dialog) {
      // The question comes from the dialog's own button; after No the
      // dialog stays for another name, and the user cancels it.
      AnswerNextBox(&dialog, answer, box, [&dialog, &dialogLeftOpen] {
        QTimer::singleShot(0, &dialog, [&dialog, &dialogLeftOpen] {
          dialogLeftOpen = dialog.isVisible();
          dialog.reject();
        });
      });
    });
    window->Form().Click(command);
    QVERIFY(box.seen);
    QVERIFY2(box.text.contains(QStringLiteral("already exists")), qPrintable(box.text));
    QCOMPARE(dialogLeftOpen, answer == QMessageBox::No);
    const bool replaced = answer == QMessageBox::Yes;
    // The file still holds "old text" exactly when the answer was No.
    QCOMPARE(ReadAll(file) == QByteArray("old text\n"), !replaced);
  }

  void aBatchGoesOnPastAFailedFileAndListsWhatBecameOfEach() {
    const QByteArray page("<FONT size=2>Hi</FONT>\n");
    for (const char* name : {"a.html", "b.html", "c.html"}) WriteAll(dir.filePath(name), page);
    // A folder where b.html's backup would go: b.html cannot be backed up.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("b.~tml/in-the-way")));
    window->Adapter().AddListItem(TagList::Remove, "FONT");
    SeenBox box;
    QString details;
    // Looks through the top-level widgets for the visible message box and copies its detailed
    // text, which can be read only while the box is open.
    const auto readDetails = [&details] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<QMessageBox*>(w); shown && shown->isVisible()) details = shown->detailedText();
    };
    // Three files are picked through OpenHTML1, and the summary box that follows is answered Ok.
    AnswerNextFileDialog(this, {dir.filePath("a.html"), dir.filePath("b.html"), dir.filePath("c.html")},
                         [&](QFileDialog&) { AnswerNextBox(this, QMessageBox::Ok, box, readDetails); });
    window->Form().Click(MenuId::OpenHTML1);

    QCOMPARE(ReadAll(dir.filePath("a.html")), QByteArray("Hi\n"));
    QCOMPARE(ReadAll(dir.filePath("b.html")), page);
    QCOMPARE(ReadAll(dir.filePath("c.html")), QByteArray("Hi\n"));
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("1 file was not converted; see the list"));
    QVERIFY2(details.startsWith(QStringLiteral("b.html: ")), qPrintable(details));
    QCOMPARE(child<QLabel>("Label9")->text(), QStringLiteral("3 of 3 done, 1 failed"));
    // The second summary counts the same run by outcome: two converted, none stopped, one failed.
    QCOMPARE(child<QLabel>("Label11")->text(), QStringLiteral("2 converted, 0 stopped, 1 failed"));
    QVERIFY(child<QLabel>("Label11")->isVisible());
    QVERIFY(child<QLabel>("Label12")->text().startsWith(QStringLiteral("b.html: ")));
    QVERIFY(child<QWidget>("Problems")->isVisible());
  }

  // The Open dialog is expected to start on the current file, accept several existing files and
  // filter HTML files. Answered with no files, it leaves OpenDialog1.fileName set to that file.
  // The filter picked in Save's dialog is stored as SaveDialog1.filterIndex 2. Save Memo's dialog
  // then shows that filter again while starting on the document's file.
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

    window->Adapter().AddListItem(TagList::Keep, "B");
    AnswerNextFileDialog(this, {dir.filePath("setup.tag")},
                         [](QFileDialog& d) { d.selectNameFilter(QStringLiteral("All files (*.*)")); });
    form.Click(MenuId::Save1);
    QCOMPARE(form.SaveDialog1.filterIndex, 2);
    QCOMPARE(form.SaveDialog1.fileName, dir.filePath("setup.tag").toStdString());
    QString shownFilter;
    AnswerNextFileDialog(this, {}, [&](QFileDialog& d) {
      shownFilter = d.selectedNameFilter();
      selected = d.selectedFiles();
    });
    form.Click(MenuId::SaveMemo);
    QCOMPARE(shownFilter, QStringLiteral("All files (*.*)"));
    QCOMPARE(selected, QStringList{page});  // the document's file, never the setup just saved
  }

 private:
  // The folder is created once per test object; init empties it before each slot.
  QTemporaryDir dir;
};

OMBRIX_QT_TEST(DocumentTest);
#include "document_test.moc"
