/*
 * Checks that text passed between byte strings and QString through ToQt and ToBytes keeps every
 * byte. It also checks that pipe-separated dialog filters become Qt name filters.
 */
#include <QtTest>

#include "qt_test_main.h"
#include "ui/qt/file_dialogs.h"
#include "ui/qt/text_codec.h"

using ombrix::qt::NameFilters;
using ombrix::qt::ToBytes;
using ombrix::qt::ToQt;

class TextTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows marked utf8 must also decode as QString::fromUtf8 does. The others are byte sequences
  // that are not valid UTF-8 and must still come back unchanged.
  void bytesSurviveTheWayThroughTheWidgets_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ascii") << QByteArray("<p>plain</p>") << true;
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << true;
    QTest::newRow("outside the basic plane") << QByteArray("\xf0\x9f\x99\x82") << true;
    QTest::newRow("latin-1") << QByteArray("caf\xe9 \xa0") << false;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("cut short") << QByteArray("x\xe2\x82") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80\xbf") << false;
  }
  void bytesSurviveTheWayThroughTheWidgets() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    // The size is given explicitly, so every byte of the data is kept.
    const std::string original(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const QString shown = ToQt(original);
    QCOMPARE(ToBytes(shown), original);
    if (utf8) QCOMPARE(shown, QString::fromUtf8(bytes));
  }

  void aStraySurrogateIsWrittenAsAReplacementCharacter() {
    QCOMPARE(ToBytes(QString(QChar(0xD800))), std::string("\xef\xbf\xbd"));
  }

  void dialogFiltersBecomeNameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // Filters alternate description and pattern, split on the bar. Patterns separated by
    // semicolons appear space-separated in parentheses after the description. A description
    // already showing its patterns is kept as is, and a final description with no pattern is
    // dropped.
    QTest::newRow("open dialog design") << "All HTML Files|*.html;*.htm;*shtm;*shtml"
                                        << QStringList{"All HTML Files (*.html *.htm *shtm *shtml)"};
    QTest::newRow("patterns already shown")
        << "Tag Save File (*.tag)|*.tag|All files (*.*)|*.*" << QStringList{"Tag Save File (*.tag)", "All files (*.*)"};
    QTest::newRow("single pair") << "Saved TAG Files|*.tag" << QStringList{"Saved TAG Files (*.tag)"};
    QTest::newRow("dangling description") << "HTML Files|*.html|Other" << QStringList{"HTML Files (*.html)"};
  }
  void dialogFiltersBecomeNameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(NameFilters(filter.toStdString()), expected);
  }
};

// Registers the class under the name TextTest, with an application that needs no window system.
OMBRIX_QT_GUILESS_TEST(TextTest);
#include "text_test.moc"
