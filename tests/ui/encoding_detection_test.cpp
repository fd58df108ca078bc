/*
 * Checks the encoding logic one piece at a time. DeclaredEncoding reads a page's head,
 * EncodingForLabel and ConverterName map labels, Utf8Sequence decodes one sequence and Utf8Census
 * tallies bytes. ChooseEncoding then makes the final decision. The table-driven cases run as named
 * parameterized tests, so a failure names its case. ChooseEncoding gets the page split into lines,
 * a predicate of usable encodings and a stub guesser that returns each case's fixed guess, so the
 * statistics part never varies.
 */
#include "ui/encoding_detection.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ombrix {
namespace {

using Lines = std::vector<std::string>;

// One page head and the label DeclaredEncoding must return for it. An empty label means no
// declaration may be found.
struct DeclarationCase {
  const char* name;
  std::string head;
  std::string label;
};

// The cases fix the order of precedence. A byte order mark beats a meta tag, only the first
// declaration counts, and comments and plain text are skipped. A content attribute counts only
// beside http-equiv. Only the first 1024 bytes are read: 1000 spaces plus the 21-byte tag end at
// byte 1021 and are found, while 1030 spaces push the tag out.
const DeclarationCase kDeclarations[] = {
    {"ByteOrderMark", "\xEF\xBB\xBF<html><meta charset=koi8-r>", "UTF-8"},
    {"Utf16Mark", std::string("\xFF\xFE<\0h\0", 6), "UTF-16LE"},
    {"MetaCharset", "<head><META CHARSET=\"euc-kr\">", "euc-kr"},
    {"UnquotedSelfClosing", "<meta charset=utf-8 />", "utf-8"},
    {"HttpEquiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">", "Shift_JIS"},
    {"HttpEquivContentFirst", "<meta content='text/html;charset = \"windows-1252\"' HTTP-EQUIV='content-type'>",
     "windows-1252"},
    {"ContentWithoutHttpEquiv", "<meta content=\"text/html; charset=koi8-r\">", ""},
    {"XmlDeclaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<html>", "ISO-8859-2"},
    {"InsideAComment", "<!-- <meta charset=big5> --><meta charset=gbk>", "gbk"},
    {"MetadataIsNoMeta", "<metadata charset=x>", ""},
    {"FirstOfTwo", "<meta charset=a><meta charset=b>", "a"},
    {"InText", "<html><p>charset=utf-8</p>", ""},
    {"WithinTheFirst1024Bytes", std::string(1000, ' ') + "<meta charset=koi8-r>", "koi8-r"},
    {"PastTheFirst1024Bytes", std::string(1030, ' ') + "<meta charset=koi8-r>", ""},
};

class Declarations : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(Declarations, ThePageNamesItsEncoding) { EXPECT_EQ(DeclaredEncoding(GetParam().head), GetParam().label); }

// The fourth argument names each instance after its case, so each name must be a valid test name.
INSTANTIATE_TEST_SUITE_P(Encoding, Declarations, ::testing::ValuesIn(kDeclarations),
                         [](const auto& info) { return std::string(info.param.name); });

// Labels are trimmed and matched in any case, as " ISO-8859-1 " shows. Several labels share one
// usual name, and the converter can differ from that name: EUC-KR is read through CP949.
TEST(EncodingNames, LabelsGetTheUsualNameAndTheConverterThatReadsAsBrowsersDo) {
  struct Case {
    const char* label;
    const char* name;
    const char* converter;
  };
  const Case cases[] = {
      {" ISO-8859-1 ", "windows-1252", "WINDOWS-1252"},
      {"us-ascii", "windows-1252", "WINDOWS-1252"},
      {"WINDOWS-1252", "windows-1252", "WINDOWS-1252"},
      {"cp1251", "windows-1251", "WINDOWS-1251"},
      {"EUC-KR", "EUC-KR", "CP949"},
      {"UHC", "EUC-KR", "CP949"},
      {"SHIFT_JIS", "Shift_JIS", "CP932"},
      {"windows-31j", "Shift_JIS", "CP932"},
      {"gb2312", "GBK", "GBK"},
      {"BIG5", "Big5", "BIG5"},
      {"TIS-620", "windows-874", "WINDOWS-874"},
      {"ISO-8859-9", "windows-1254", "WINDOWS-1254"},
      {"MAC-CYRILLIC", "x-mac-cyrillic", "MAC-CYRILLIC"},
      {"koi8-r", "KOI8-R", "KOI8-R"},
      {"iso-8859-15", "ISO-8859-15", "ISO-8859-15"},
      {"utf8", "UTF-8", "UTF-8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodingForLabel(c.label), c.name) << c.label;
    EXPECT_EQ(ConverterName(EncodingForLabel(c.label)), c.converter) << c.label;
  }
}

// Utf8Sequence returns the length of a valid sequence at the given offset and sets cp, or returns
// 0 for any malformed start. cp is checked only when a length is expected.
TEST(Utf8SequenceTest, OnlyTheShortestFormOfAScalarValueIsASequence) {
  struct Case {
    std::string bytes;
    std::size_t length;
    char32_t cp;
  };
  const Case cases[] = {
      {"A", 1, U'A'},
      {"\xc3\xa9", 2, U'\u00e9'},
      {"\xe2\x82\xac", 3, U'\u20ac'},
      {"\xf0\x9f\x98\x80", 4, U'\U0001f600'},
      {"\xf4\x8f\xbf\xbf", 4, U'\U0010ffff'},
      {"\xc0\xaf", 0, 0},          // overlong "/"
      {"\xe0\x80\xaf", 0, 0},      // overlong "/" in three bytes
      {"\xed\xa0\x80", 0, 0},      // an encoded surrogate
      {"\xf4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xe2\x82", 0, 0},          // cut short by the end
      {"\xe2(\xac", 0, 0},         // cut short by ASCII
      {"\xa9", 0, 0},              // a lone continuation byte
      {"\xff", 0, 0},
  };
  for (const Case& c : cases) {
    char32_t cp = 0;
    EXPECT_EQ(Utf8Sequence(c.bytes, 0, cp), c.length) << c.bytes;
    if (c.length) {
      EXPECT_EQ(cp, c.cp) << c.bytes;
    }
  }
}

// The first text holds four valid multibyte sequences and one byte that starts none, and
// MostlyUtf8 still holds. An empty census also counts as mostly UTF-8.
TEST(Utf8CensusTest, AFewStrayBytesDoNotOutvoteUtf8) {
  Utf8Census census;
  census.Add("caf\xc3\xa9 cr\xc3\xa8me \xe9t\xc3\xa9 \xe2\x82\xac");
  EXPECT_EQ(census.sequences, 4u);
  EXPECT_EQ(census.strayBytes, 1u);
  EXPECT_TRUE(census.MostlyUtf8());
  Utf8Census legacy;  // EUC-KR, where a few pairs happen to look like UTF-8
  legacy.Add("\xbe\xc8\xb3\xe7\xc7\xcf\xbc\xbc\xbf\xe4. \xbf\xc0\xb4\xc3\xc0\xba \xb3\xaf\xbe\xbe\xb0\xa1");
  EXPECT_FALSE(legacy.MostlyUtf8());
  EXPECT_TRUE(Utf8Census().MostlyUtf8());
}

// Samples of legacy text in the encodings named.
const std::string kFrench1252 =
    "Il \xe9tait une fois une cr\xe8me br\xfbl\xe9"
    "e \xe0 la fran\xe7"
    "aise.";
const std::string kSigns1252 = "<p>Copyright \xa9 2024 ImageMagick\xae Studio \x95 colors \x97 names</p>";
const std::string kTurkish1254 =
    "T\xfcrk\xe7"
    "e yaz\xfdl\xfdm \xfeirketi, g\xfczel bir g\xfcn.";
const std::string kRussianKoi8 =
    "\xf2\xd5\xd3\xd3\xcb\xc9\xca \xd4\xc5\xcb\xd3\xd4 \xd7 \xcb\xcf\xc4\xc9\xd2\xcf\xd7\xcb\xc5 \xeb\xef\xe9-8, "
    "\xc4\xcc\xd1 \xd0\xd2\xcf\xd7\xc5\xd2\xcb\xc9.";
const std::string kKoreanEucKr =
    "\xbe\xc8\xb3\xe7\xc7\xcf\xbc\xbc\xbf\xe4. \xbf\xc0\xb4\xc3\xc0\xba \xb3\xaf\xbe\xbe\xb0\xa1 \xc1\xa4\xb8\xbb "
    "\xc1\xc1\xbd\xc0\xb4\xcf\xb4\xd9.";

// guess is what the stub guesser returns. encoding and reason are what ChooseEncoding must report.
struct ChoiceCase {
  const char* name;
  std::string page;
  const char* guess;  // what the statistics say of it
  const char* encoding;
  EncodingReason reason;
};

// The cases trace ChooseEncoding's order: a usable declaration first, then UTF-8 when the bytes
// mostly are, then a guess of a known script, then windows-1252. A declared UTF-16 is skipped
// because usable rejects it. 1100 newlines push a meta tag past the head that is read. Western
// text guessed as Thai, Greek, Czech, Turkish or Chinese falls back. A guess given as a label,
// such as UHC, is reported under its usual name, EUC-KR.
const ChoiceCase kChoices[] = {
    {"DeclaredByItsUsualName", "<meta charset=ks_c_5601-1987>\n" + kKoreanEucKr, "", "EUC-KR",
     EncodingReason::Declared},
    {"HttpEquivBeatsUtf8", "<meta http-equiv=content-type content='text/html; charset=iso-8859-1'>\ncaf\xc3\xa9", "",
     "windows-1252", EncodingReason::Declared},
    {"ByteOrderMark", "\xEF\xBB\xBF" + kFrench1252, "WINDOWS-1252", "UTF-8", EncodingReason::Declared},
    {"UnusableDeclarationFallsThrough", "<meta charset=utf-16>\ncaf\xc3\xa9", "", "UTF-8", EncodingReason::Utf8},
    {"DeclarationTooFarIn", std::string(1100, '\n') + "<meta charset=koi8-r>\n" + kFrench1252, "", "windows-1252",
     EncodingReason::Fallback},
    {"Ascii", "<p>plain</p>", "", "UTF-8", EncodingReason::Utf8},
    {"Utf8WithAStrayByte", "caf\xc3\xa9 \xe9t\xc3\xa9\nna\xc3\xafve", "", "UTF-8", EncodingReason::Utf8},
    {"WesternSignsAreNoThaiLetters", kSigns1252, "TIS-620", "windows-1252", EncodingReason::Fallback},
    {"WesternSignsAreNoGreekLetters", kSigns1252, "ISO-8859-7", "windows-1252", EncodingReason::Fallback},
    {"WesternAccentsAreNoCzechLetters", kFrench1252, "ISO-8859-2", "windows-1252", EncodingReason::Fallback},
    {"WesternAccentsAreNoTurkishLetters", kFrench1252, "ISO-8859-9", "windows-1252", EncodingReason::Fallback},
    {"WesternTextIsNoChinese", kFrench1252, "GB18030", "windows-1252", EncodingReason::Fallback},
    {"TurkishLetters", kTurkish1254, "ISO-8859-9", "windows-1254", EncodingReason::Guessed},
    {"Cyrillic", kRussianKoi8, "KOI8-R", "KOI8-R", EncodingReason::Guessed},
    {"Korean", kKoreanEucKr, "UHC", "EUC-KR", EncodingReason::Guessed},
    {"NoGuess", kKoreanEucKr, "", "windows-1252", EncodingReason::Fallback},
    {"GuessOfNoKnownScript", kKoreanEucKr, "EUC-TW", "windows-1252", EncodingReason::Fallback},
};

class Choices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choices, TheEncodingIsDecidedAsBrowsersDo) {
  const ChoiceCase& c = GetParam();
  Lines lines;
  std::istringstream in(c.page);
  // getline drops each newline, so the lines hold no breaks. In DeclarationTooFarIn, 1100 empty
  // lines come before the tag.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The window shows every encoding here but the UTF-16 ones.
  const auto usable = [](const std::string& name) { return !name.starts_with("UTF-16"); };
  // The guesser ignores the lines and returns the case's fixed guess. An empty guess ends in the
  // fallback, as NoGuess shows.
  const auto guess = [&c](const Lines&) { return std::string(c.guess); };
  const EncodingChoice choice = ChooseEncoding(lines, usable, guess);
  EXPECT_EQ(choice.name, c.encoding);
  EXPECT_EQ(choice.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Encoding, Choices, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrix
