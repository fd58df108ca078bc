/*
 * Tests CharsetCodec: Open creates a codec for a charset name or returns nullptr, Decode turns
 * bytes into a QString and Encode turns that text back into bytes. Bytes that a charset maps to no
 * character decode to Escape's value for that byte, a lone low surrogate from U+DC80 upward for
 * high bytes, so Encode can restore every byte exactly. Characters that the charset lacks are
 * encoded as decimal numeric references.
 */
#include <QtTest>
#include <random>

#include "qt_test_main.h"
#include "ui/qt/charset_codec.h"

using ombrix::qt::CharsetCodec;
using namespace Qt::StringLiterals;

namespace {
// Byte 0x81, for example, becomes U+DC81.
QString Escape(unsigned char byte) { return QChar(static_cast<char16_t>(0xDC00 + byte)); }
}  // namespace

class CharsetCodecTest : public QObject {
  Q_OBJECT

 private slots:
  void onlyCharsetsThatKeepAsciiCanBeOpened_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    for (const char* name : {"UTF-8", "WINDOWS-1252", "KOI8-R", "UHC", "CP932", "GB18030", "BIG5", "EUC-JP"})
      QTest::newRow(name) << name << true;
    // Their line breaks are not single ASCII bytes, or ASCII bytes start escapes.
    for (const char* name : {"UTF-16LE", "UTF-32", "ISO-2022-JP", "UTF-7", "SHIFT_JIS", "NO-SUCH-SET"})
      QTest::newRow(name) << name << false;
  }
  void onlyCharsetsThatKeepAsciiCanBeOpened() {
    QFETCH(QString, name);
    QFETCH(bool, opens);
    QCOMPARE(CharsetCodec::Open(name.toStdString()) != nullptr, opens);
  }

  void decodingShowsCharactersAndEscapesTheRest_data() {
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("windows-1252") << "WINDOWS-1252" << QByteArray("caf\xe9 \x80\x93") << u"caf\u00e9 \u20ac\u201c"_qs;
    QTest::newRow("a byte windows-1252 leaves open")
        << "WINDOWS-1252" << QByteArray("a\x81z") << "a" + Escape(0x81) + "z";
    QTest::newRow("euc-kr") << "UHC" << QByteArray("\xc7\xd1\xb1\xdb") << u"\ud55c\uae00"_qs;
    QTest::newRow("a lead byte without its trail") << "UHC" << QByteArray("a\xc7") << "a" + Escape(0xc7);
    QTest::newRow("shift-jis with half-width kana")
        << "CP932" << QByteArray("\x93\xfa\x96\x7b\xb1") << u"\u65e5\u672c\uff71"_qs;
    // Both NEC's and IBM's rows hold this kanji; only IBM's bytes come back.
    // The ASCII trail byte of the other stays the character it is.
    QTest::newRow("a character with two spellings")
        << "CP932" << QByteArray("\xed\x40\xfa\x5c") << Escape(0xed) + u"@\u7e8a"_qs;
    QTest::newRow("gb18030, four bytes") << "GB18030" << QByteArray("\x81\x30\x81\x30") << u"\u0080"_qs;
    QTest::newRow("utf-8") << "UTF-8" << QByteArray("\xc3\xa9\xff") << u"\u00e9"_qs + Escape(0xff);
  }
  void decodingShowsCharactersAndEscapesTheRest() {
    QFETCH(QString, charset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const auto codec = CharsetCodec::Open(charset.toStdString());
    QVERIFY(codec);
    const std::string original = bytes.toStdString();
    // The check runs both ways: the shown text, escapes included, must encode back to exactly the
    // original bytes.
    QCOMPARE(codec->Decode(original), shown);
    QCOMPARE(codec->Encode(shown), original);
  }

  void everyByteComesBackWhateverTheCharset_data() {
    QTest::addColumn<QString>("charset");
    for (const char* name : {"UTF-8", "WINDOWS-1252", "UHC", "CP932", "GB18030", "BIG5", "EUC-JP"})
      QTest::newRow(name) << name;
  }
  void everyByteComesBackWhateverTheCharset() {
    QFETCH(QString, charset);
    const auto codec = CharsetCodec::Open(charset.toStdString());
    std::string pairs;  // every pair of a high byte and any byte
    // 128 leads times 256 trails gives 32768 pairs, or 65536 bytes; neighbouring pairs also meet
    // across their boundary, so decoding may join one pair's trail with the next pair's lead.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      for (int trail = 0; trail <= 0xFF; ++trail) {
        pairs += static_cast<char>(lead);
        pairs += static_cast<char>(trail);
      }
    }
    QCOMPARE(codec->Encode(codec->Decode(pairs)), pairs);
    // The fixed seed keeps the 4096 random bytes the same on every run.
    std::mt19937 random(12345);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    QCOMPARE(codec->Encode(codec->Decode(noise)), noise);
  }

  void aCharacterTheCharsetLacksIsWrittenAsAReference() {
    const auto codec = CharsetCodec::Open("WINDOWS-1252");
    // é exists in the charset and stays one byte; U+4E00 becomes &#19968; and U+1F642 becomes
    // &#128578;, one decimal reference for the whole surrogate pair.
    QCOMPARE(codec->Encode(u"\u00e9\u4e00\U0001F642"_qs), std::string("\xe9&#19968;&#128578;"));
    // A stray surrogate no byte stands for becomes the replacement character.
    QCOMPARE(CharsetCodec::Open("UTF-8")->Encode(QString(QChar(0xD800))), std::string("\xef\xbf\xbd"));
  }
};

OMBRIX_QT_GUILESS_TEST(CharsetCodecTest);
#include "charset_codec_test.moc"
