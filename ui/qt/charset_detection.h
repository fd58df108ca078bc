#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::qt {

// How a document's charset was decided.
enum class CharsetReason { Declared, Utf8, Guessed, Fallback };

struct CharsetChoice {
  std::string name;  // the system's name for it, "UTF-8", "CP932"...
  CharsetReason reason;
};

// How much of a document's non-ASCII text is UTF-8: the valid multi-byte
// sequences and the bytes outside any.
struct Utf8Census {
  std::size_t sequences = 0;
  std::size_t strayBytes = 0;
  void Add(std::string_view bytes);
  // A few stray bytes among plenty of UTF-8 are damage to a UTF-8 page, not
  // a sign of another charset.
  // In legacy text the sequences that happen to be valid UTF-8 are a
  // fraction of the stray bytes.
  bool MostlyUtf8() const noexcept { return strayBytes == 0 || sequences >= 2 * strayBytes; }
};

// The charset of a document, decided in this order: what the page declares
// (byte-order mark, meta tag, XML declaration) when `usable` accepts it;
// UTF-8 when the text is UTF-8 but for a few stray bytes; what a statistical
// guess over its non-ASCII lines says when `usable` accepts it; else
// windows-1252 for text without any UTF-8 in it, UTF-8 for the rest.
CharsetChoice DetectCharset(const std::vector<std::string>& lines,
                            const std::function<bool(const std::string&)>& usable);

// The charset the statistics of `lines` point to, as the system names it;
// empty when they point nowhere.
std::string GuessCharset(const std::vector<std::string>& lines);

}  // namespace ombrix::qt
