/*
 * Tests DeclaredCharset, which reads the first bytes of a page and returns the charset label the
 * page declares, or an empty string, and CharsetForLabel, which maps such a label to the charset
 * name used for it. A byte-order mark gives a label on its own. Otherwise the first meta charset,
 * a meta whose http-equiv accompanies a content charset, or an XML declaration gives the label
 * with its case kept.
 */
#include <QtTest>

#include "ui/qt/charset_declaration.h"

using ombrix::qt::CharsetForLabel;
using ombrix::qt::DeclaredCharset;

class CharsetDeclarationTest : public QObject {
  Q_OBJECT

 private slots:
  void thePageNamesItsCharset_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("label");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<html>") << "UTF-8";
    // The length 6 is passed because the bytes hold NULs, where the char-pointer constructor would
    // stop.
    QTest::newRow("utf-16 mark") << QByteArray("\xFF\xFE<\0h\0", 6) << "UTF-16LE";
    QTest::newRow("meta charset") << QByteArray("<head><META CHARSET=\"euc-kr\">") << "euc-kr";
    QTest::newRow("unquoted, self-closing") << QByteArray("<meta charset=utf-8 />") << "utf-8";
    QTest::newRow("http-equiv") << QByteArray(
                                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">")
                                << "Shift_JIS";
    QTest::newRow("http-equiv, content first, spaces")
        << QByteArray("<meta content='text/html;charset = \"windows-1252\"' HTTP-EQUIV='content-type'>")
        << "windows-1252";
    // A content attribute alone names no charset; an http-equiv attribute must also be present.
    QTest::newRow("content without http-equiv") << QByteArray("<meta content=\"text/html; charset=koi8-r\">") << "";
    QTest::newRow("xml declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<html>")
                                     << "ISO-8859-2";
    // A meta inside a comment is skipped, so the later meta gives the label.
    QTest::newRow("inside a comment") << QByteArray("<!-- <meta charset=big5> --><meta charset=gbk>") << "gbk";
    QTest::newRow("a name that only starts like meta") << QByteArray("<metadata charset=x>") << "";
    QTest::newRow("first of two") << QByteArray("<meta charset=a><meta charset=b>") << "a";
    // A value cut off by the end of the bytes still returns the part that was read.
    QTest::newRow("cut off") << QByteArray("<meta charset=\"utf") << "utf";
    QTest::newRow("none") << QByteArray("<html><p>charset=utf-8</p>") << "";
  }
  void thePageNamesItsCharset() {
    QFETCH(QByteArray, head);
    QFETCH(QString, label);
    // The bytes are passed with their size, so embedded NULs reach DeclaredCharset.
    QCOMPARE(QString::fromStdString(DeclaredCharset(std::string_view(head.constData(), head.size()))), label);
  }

  void labelsNameWhatBrowsersRead_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    // Labels are trimmed and matched regardless of case, and several map to a wider charset, as
    // these rows show.
    QTest::newRow("latin-1 is windows-1252") << " ISO-8859-1 "
                                             << "WINDOWS-1252";
    QTest::newRow("ascii too") << "us-ascii"
                               << "WINDOWS-1252";
    QTest::newRow("shift_jis") << "Shift_JIS"
                               << "CP932";
    QTest::newRow("euc-kr") << "EUC-KR"
                            << "UHC";
    QTest::newRow("gb2312") << "gb2312"
                            << "GBK";
    QTest::newRow("utf8 alias") << "utf8"
                                << "UTF-8";
    QTest::newRow("others as written") << "koi8-r"
                                       << "KOI8-R";
  }
  void labelsNameWhatBrowsersRead() {
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(CharsetForLabel(label.toStdString())), name);
  }
};

QTEST_GUILESS_MAIN(CharsetDeclarationTest)
#include "charset_declaration_test.moc"
