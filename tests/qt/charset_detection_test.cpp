/*
 * Checks which charset the detector picks for pages with no usable declaration. Each data row
 * turns a fixed text into a legacy charset through iconv and splits the bytes at newlines. It then
 * expects DetectCharset to return both the charset name and the reason for the choice: Declared,
 * Guessed or Fallback. Usable is passed to the detector as its test of whether a name can be
 * opened as a codec. A last slot checks that GuessCharset still finds multibyte text placed after
 * fifty thousand ASCII lines.
 */
#include <iconv.h>
#include <QtTest>

#include "qt_test_main.h"
#include "ui/qt/charset_codec.h"
#include "ui/qt/charset_detection.h"

using ombrix::qt::CharsetCodec;
using ombrix::qt::CharsetReason;
using ombrix::qt::DetectCharset;
using Lines = std::vector<std::string>;

namespace {
// Converts UTF-8 to the named charset in one iconv call. An unknown charset, or a character the
// charset cannot hold, ends the run through qFatal instead of returning partial bytes.
std::string Encoded(const QString& text, const char* charset) {
  const QByteArray utf8 = text.toUtf8();
  iconv_t cd = iconv_open(charset, "UTF-8");
  std::string out(static_cast<std::size_t>(utf8.size()) * 4, '\0');
  char* in = const_cast<char*>(utf8.constData());
  char* to = out.data();
  std::size_t inLeft = static_cast<std::size_t>(utf8.size()), outLeft = out.size();
  // The short-circuit keeps iconv from being called with the failed descriptor iconv_open returns
  // as -1.
  if (cd == reinterpret_cast<iconv_t>(-1) || iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1))
    qFatal("cannot encode in %s", charset);
  iconv_close(cd);
  // outLeft counts the unused tail of the buffer. For example, 10 UTF-8 bytes get a 40-byte
  // buffer; if iconv writes 8 bytes, outLeft is 32 and the result keeps 8.
  out.resize(out.size() - outLeft);
  return out;
}

// True when CharsetCodec::Open yields a codec for the name; DetectCharset receives it as its test
// for whether a name may be used.
bool Usable(const std::string& name) { return CharsetCodec::Open(name) != nullptr; }

const QString kKorean = QStringLiteral(
    "\uc548\ub155\ud558\uc138\uc694. \uc624\ub298\uc740 \ub0a0\uc528\uac00 \uc815\ub9d0 \uc88b\uc2b5\ub2c8\ub2e4. "
    "\uc6b0\ub9ac\ub294 \ud55c\uad6d\uc5b4\ub85c \ub41c \ubb38\uc11c\ub97c \uc2dc\ud5d8\ud558\uace0 "
    "\uc788\uc2b5\ub2c8\ub2e4.");
const QString kRussian = QStringLiteral(
    "\u0412 \u0442\u0438\u0445\u043e\u043c \u043e\u043c\u0443\u0442\u0435 \u0447\u0435\u0440\u0442\u0438 "
    "\u0432\u043e\u0434\u044f\u0442\u0441\u044f. \u0421\u0435\u0440\u0432\u0435\u0440 \u043e\u0442\u0432\u0435"
    "\u0447\u0430\u0435\u0442 \u043d\u0430 \u0437\u0430\u043f\u0440\u043e\u0441\u044b \u043a\u043b\u0438\u0435"
    "\u043d\u0442\u043e\u0432 \u0438 \u043f\u0435\u0440\u0435\u0434\u0430\u0451\u0442 \u0434\u0430\u043d\u043d"
    "\u044b\u0435 \u0431\u044b\u0441\u0442\u0440\u043e.");
const QString kJapanese = QStringLiteral(
    "\u3053\u306e\u6587\u66f8\u3067\u306f\u3001\u30b5\u30fc\u30d0\u306e\u8a2d\u5b9a\u65b9\u6cd5\u306b\u3064\u3044"
    "\u3066\u8aac\u660e\u3057\u307e\u3059\u3002\u8a2d\u5b9a\u30d5\u30a1\u30a4\u30eb\u3092\u7de8\u96c6\u3057\u3066"
    "\u304b\u3089\u3001\u30b5\u30fc\u30d0\u3092\u518d\u8d77\u52d5\u3057\u3066\u304f\u3060\u3055\u3044\u3002");
const QString kChinese = QStringLiteral(
    "\u672c\u6587\u6863\u8bf4\u660e\u5982\u4f55\u914d\u7f6e\u670d\u52a1\u5668\u3002\u4fee\u6539\u914d\u7f6e"
    "\u6587\u4ef6\u4ee5\u540e\uff0c\u8bf7\u91cd\u65b0\u542f\u52a8\u670d\u52a1\u5668\uff0c\u4f7f\u65b0\u7684"
    "\u8bbe\u7f6e\u751f\u6548\u3002");
// A Western page with a few signs in it, which the statistics alone take for Thai or Central European.
const QString kWesternSigns = QStringLiteral(
    "<table><tr><td>aliceblue</td><td>rgb(240,248,255)</td></tr>\n<p>ImageMagick\u00ae \u2022 color names "
    "\u2014 \u00a9 1999 ImageMagick Studio LLC</p>");
}  // namespace

// Registers CharsetReason so it can serve as a QTest data column and a QFETCH target.
Q_DECLARE_METATYPE(CharsetReason)

class CharsetDetectionTest : public QObject {
  Q_OBJECT

 private slots:
  // The first row declares its charset in a meta tag, so it expects Declared. The western row
  // expects windows-1252 as a Fallback. The remaining rows have no declaration and expect Guessed.
  // Expected names such as windows-1251 and Shift_JIS follow the detector's spelling, not iconv's.
  void undeclaredPagesAreShownInTheirEncoding_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<CharsetReason>("reason");
    const auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
    QTest::newRow("declared euc-kr, named so")
        << bytes("<meta charset=euc-kr>\n" + Encoded(kKorean, "EUC-KR")) << "EUC-KR" << CharsetReason::Declared;
    QTest::newRow("western signs") << bytes(Encoded(kWesternSigns, "WINDOWS-1252")) << "windows-1252"
                                   << CharsetReason::Fallback;
    QTest::newRow("euc-kr") << bytes(Encoded(kKorean, "EUC-KR")) << "EUC-KR" << CharsetReason::Guessed;
    QTest::newRow("koi8-r") << bytes(Encoded(kRussian, "KOI8-R")) << "KOI8-R" << CharsetReason::Guessed;
    QTest::newRow("windows-1251") << bytes(Encoded(kRussian, "WINDOWS-1251")) << "windows-1251"
                                  << CharsetReason::Guessed;
    QTest::newRow("euc-jp") << bytes(Encoded(kJapanese, "EUC-JP")) << "EUC-JP" << CharsetReason::Guessed;
    QTest::newRow("shift_jis") << bytes(Encoded(kJapanese, "SHIFT_JIS")) << "Shift_JIS" << CharsetReason::Guessed;
    QTest::newRow("gb18030") << bytes(Encoded(kChinese, "GB18030")) << "GB18030" << CharsetReason::Guessed;
  }
  void undeclaredPagesAreShownInTheirEncoding() {
    QFETCH(QByteArray, page);
    QFETCH(QString, name);
    QFETCH(CharsetReason, reason);
    Lines lines;
    // Splitting at '\n' gives the detector its line list; a page with no newline becomes a single
    // line.
    for (const QByteArray& line : page.split('\n')) lines.push_back(line.toStdString());
    const auto choice = DetectCharset(lines, Usable);
    QCOMPARE(QString::fromStdString(choice.name), name);
    QCOMPARE(choice.reason, reason);
  }

  void theGuessLooksPastAsciiLines() {
    Lines lines(50000, "<td>plain ascii filler</td>");
    lines.push_back(Encoded(kKorean, "EUC-KR"));
    // The only non-ASCII line comes after 50000 ASCII lines, so the guess must scan past them.
    // GuessCharset is expected to name these EUC-KR bytes UHC, unlike DetectCharset's EUC-KR in
    // the rows above.
    QCOMPARE(QString::fromStdString(ombrix::qt::GuessCharset(lines)), QStringLiteral("UHC"));
  }
};

OMBRIX_QT_GUILESS_TEST(CharsetDetectionTest);
#include "charset_detection_test.moc"
