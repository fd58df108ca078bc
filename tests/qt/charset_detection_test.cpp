#include <iconv.h>
#include <QtTest>

#include "ui/qt/charset_codec.h"
#include "ui/qt/charset_detection.h"

using ombrix::qt::CharsetCodec;
using ombrix::qt::CharsetReason;
using ombrix::qt::DetectCharset;
using ombrix::qt::Utf8Census;
using Lines = std::vector<std::string>;

namespace {
std::string Encoded(const QString& text, const char* charset) {
  const QByteArray utf8 = text.toUtf8();
  iconv_t cd = iconv_open(charset, "UTF-8");
  std::string out(static_cast<std::size_t>(utf8.size()) * 4, '\0');
  char* in = const_cast<char*>(utf8.constData());
  char* to = out.data();
  std::size_t inLeft = static_cast<std::size_t>(utf8.size()), outLeft = out.size();
  if (cd == reinterpret_cast<iconv_t>(-1) || iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1))
    qFatal("cannot encode in %s", charset);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

bool Usable(const std::string& name) { return CharsetCodec::Open(name) != nullptr; }

const QString kKorean = QStringLiteral(
    "\uc548\ub155\ud558\uc138\uc694. \uc624\ub298\uc740 \ub0a0\uc528\uac00 \uc815\ub9d0 \uc88b\uc2b5\ub2c8\ub2e4. "
    "\uc6b0\ub9ac\ub294 \ud55c\uad6d\uc5b4\ub85c \ub41c \ubb38\uc11c\ub97c \uc2dc\ud5d8\ud558\uace0 "
    "\uc788\uc2b5\ub2c8\ub2e4.");
}  // namespace

Q_DECLARE_METATYPE(CharsetReason)

class CharsetDetectionTest : public QObject {
  Q_OBJECT

 private slots:
  void aFewStrayBytesDoNotOutvoteUtf8() {
    Utf8Census census;
    census.Add("caf\xc3\xa9 cr\xc3\xa8me \xe9t\xc3\xa9 \xe2\x82\xac");
    QCOMPARE(census.sequences, std::size_t(4));
    QCOMPARE(census.strayBytes, std::size_t(1));
    QVERIFY(census.MostlyUtf8());

    Utf8Census legacy;
    legacy.Add(Encoded(kKorean, "EUC-KR"));  // a few pairs happen to look like UTF-8
    QVERIFY(!legacy.MostlyUtf8());
    QVERIFY(Utf8Census().MostlyUtf8());
  }

  void theCharsetIsDecidedInOrder_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<CharsetReason>>("reasons");
    const auto lines = [](const std::string& s) { return QByteArray::fromStdString(s); };
    QTest::newRow("declared") << lines("<meta charset=euc-kr>\n" + Encoded(kKorean, "EUC-KR")) << "UHC"
                              << QList{CharsetReason::Declared};
    QTest::newRow("declared wrong for the system: utf-16 on an 8-bit page")
        << QByteArray("<meta charset=utf-16>\ncaf\xc3\xa9") << "UTF-8" << QList{CharsetReason::Utf8};
    QTest::newRow("unknown declaration") << QByteArray("<meta charset=no-such-set>\nabc") << "UTF-8"
                                         << QList{CharsetReason::Utf8};
    QTest::newRow("ascii") << QByteArray("<p>plain</p>") << "UTF-8" << QList{CharsetReason::Utf8};
    QTest::newRow("utf-8 with a stray byte")
        << QByteArray("caf\xc3\xa9 \xe9t\xc3\xa9\nna\xc3\xafve") << "UTF-8" << QList{CharsetReason::Utf8};
    QTest::newRow("euc-kr guessed") << lines(Encoded(kKorean, "EUC-KR")) << "UHC" << QList{CharsetReason::Guessed};
  }
  void theCharsetIsDecidedInOrder() {
    QFETCH(QByteArray, page);
    QFETCH(QString, name);
    QFETCH(QList<CharsetReason>, reasons);
    Lines lines;
    for (const QByteArray& line : page.split('\n')) lines.push_back(line.toStdString());
    const auto choice = DetectCharset(lines, Usable);
    QCOMPARE(QString::fromStdString(choice.name), name);
    QVERIFY(reasons.contains(choice.reason));
  }

  void legacyTextNoGuessNamesIsReadAsWindows1252() {
    // Only the charsets the last step picks from are known here, so whatever
    // the statistics guess for one byte, the last step decides.
    const auto known = [](const std::string& name) { return name == "UTF-8" || name == "WINDOWS-1252"; };
    const auto choice = DetectCharset({"caf\xe9"}, known);
    QCOMPARE(QString::fromStdString(choice.name), QStringLiteral("WINDOWS-1252"));
  }

  void theGuessLooksPastAsciiLines() {
    Lines lines(50000, "<td>plain ascii filler</td>");
    lines.push_back(Encoded(kKorean, "EUC-KR"));
    QCOMPARE(QString::fromStdString(ombrix::qt::GuessCharset(lines)), QStringLiteral("UHC"));
  }
};

QTEST_GUILESS_MAIN(CharsetDetectionTest)
#include "charset_detection_test.moc"
