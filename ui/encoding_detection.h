#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

// Which encoding a page is shown in, decided from its bytes the way
// browsers decide it. Encodings go by the names people and pages use
// ("windows-1252", "Shift_JIS", "EUC-KR"); ConverterName gives the system's
// converter for one.

// How a document's encoding was decided.
enum class EncodingReason { Declared, Utf8, Guessed, Fallback, Chosen };

struct EncodingChoice {
  std::string name;  // the usual name: "UTF-8", "windows-1252", "EUC-KR"...
  EncodingReason reason;
};

// The encodings offered for reopening a document, in menu order.
inline constexpr std::array<std::string_view, 14> kReopenEncodings{
    "UTF-8",  "windows-1252", "ISO-8859-1", "ISO-8859-2", "ISO-8859-15", "windows-1250", "windows-1251",
    "KOI8-R", "EUC-JP",       "Shift_JIS",  "EUC-KR",     "GBK",         "GB18030",      "Big5",
};

// How far into a page its declaration is looked for, as browsers' first
// look at a page does.
inline constexpr std::size_t kDeclarationBytes = 1024;

// The encoding a page declares near its start: its byte-order mark, a
// <meta charset="...">, a <meta http-equiv="Content-Type" content="...;
// charset=..."> or an XML declaration's encoding="...", within the first
// kDeclarationBytes. The label as written, or empty when there is none.
std::string DeclaredEncoding(std::string_view head);

// The usual name of the encoding a label stands for, as browsers read it: a
// page labelled ISO-8859-1 or US-ASCII is read as windows-1252, one
// labelled ks_c_5601-1987 as EUC-KR, gb2312 as GBK. Labels it does not know
// come back upper-cased.
std::string EncodingForLabel(std::string_view label);

// The system converter that reads an encoding as browsers do: Shift_JIS
// with Microsoft's additions (CP932), EUC-KR as its superset (CP949)...
// System names pass through unchanged.
std::string ConverterName(std::string_view encoding);

// Length of the valid UTF-8 sequence at `at` (overlong forms and encoded
// surrogates are not valid), 0 when there is none; `cp` gets its code point.
std::size_t Utf8Sequence(std::string_view bytes, std::size_t at, char32_t& cp);

// The first byte above ASCII at or after `at`; the size when none.
std::size_t NextHighByte(std::string_view bytes, std::size_t at);

// How much of a document's non-ASCII text is UTF-8: the valid multi-byte
// sequences and the bytes outside any.
struct Utf8Census {
  std::size_t sequences = 0;
  std::size_t strayBytes = 0;
  void Add(std::string_view bytes);
  // A few stray bytes among plenty of UTF-8 are damage to a UTF-8 page, not
  // a sign of another encoding; in legacy text the pairs that happen to be
  // valid UTF-8 are a fraction of the stray bytes.
  bool MostlyUtf8() const noexcept { return strayBytes == 0 || sequences >= 2 * strayBytes; }
};

// Whether a statistical guess of `encoding` for `lines` can be trusted.
// The statistics easily take the odd "®" of a Western page for a Thai
// letter, or its "é" for a Czech one. So a guess of a multi-byte or
// non-Latin encoding is trusted when most bytes above ASCII come in runs,
// as the letters of those scripts do, and not alone between ASCII letters
// as Western accents and signs do; a guess of a Turkish or Central European
// encoding when a few letters only it has stand between letters. Other
// guesses are not trusted.
bool TrustedGuess(std::string_view encoding, const std::vector<std::string>& lines);

// The encoding of a document, decided in the order browsers use: its
// declaration (byte-order mark, meta tag, XML declaration) when `usable`
// accepts it; UTF-8 when the text is UTF-8 but for a few stray bytes; what
// `guess` says of the lines when it is a trusted guess that `usable`
// accepts; else windows-1252. `guess` returns a label or an empty string.
EncodingChoice ChooseEncoding(const std::vector<std::string>& lines,
                              const std::function<bool(const std::string&)>& usable,
                              const std::function<std::string(const std::vector<std::string>&)>& guess);

}  // namespace ombrix
