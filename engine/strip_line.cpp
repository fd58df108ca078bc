#include "engine/strip_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/byte_blocks.h"
#include "common/document_lines.h"
#include "common/text.h"
#include "engine/line_preparation.h"

namespace ombrix {

LineFilter::LineFilter(const TagSetup& setup) {
  // Lines are scanned where a LineReader holds them: it must keep readable
  // around them what the scan reads around a padded copy.
  static_assert(LineReader::kLineLead >= kLead &&
                LineReader::kLineSlack >= kPadding + kScanSlack + Block64::kSize + 1);
  for (const auto& name : setup.remove) names_.Add(name, TagLookup::kRemove);
  for (const auto& name : setup.empty) names_.Add(name, TagLookup::kEmpty);
  removeComments_ = names_.Find("<!--") & TagLookup::kRemove;
  AddSpecialNames(setup);
}

namespace {
constexpr std::size_t kShortName = TagLookup::kShortName;

// Eight bytes as one number, byte k in bits 8k.
std::uint64_t LoadBytes(const char* p) noexcept {
  std::uint64_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&x, p, sizeof x);
  } else {
    for (std::size_t k = 0; k < 8; ++k) x |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k);
  }
  return x;
}

bool EndsWithNbsp(const char* end) noexcept {
  std::uint32_t letters;  // "nbsp" in any case, the case bits set
  std::memcpy(&letters, end - 4, 4);
  letters |= 0x20202020u;
  return end[-5] == '&' && std::memcmp(&letters, "nbsp", 4) == 0;
}

bool OpensComment(const char* q) noexcept { return q[0] == '<' && q[1] == '!' && q[2] == '-' && q[3] == '-'; }

// Whether a "-->" starts at q and ends a comment once the line is
// prepared: one that shares its dashes with a "<!--" (as in "<!-->") is
// broken up by the space that follows the "<!--". Reads three bytes before q.
bool EndsComment(const char* q) noexcept {
  return q[0] == '-' && q[1] == '-' && q[2] == '>' && !OpensComment(q - 2) && !OpensComment(q - 3);
}

// The first "-->" in [from, end) that ends a comment, or nullptr; whole
// blocks are read past `end`.
template <bool kPrepares>
const char* FindCommentEnd(const char* from, const char* end) noexcept {
  for (const char* b = from; b < end; b += ByteBlock::kSize) {
    const ByteBlock block(b), next(b + 1), after(b + 2);
    for (std::uint32_t bits = (block.Eq('-') & next.Eq('-') & after.Eq('>')).Bits(); bits; bits &= bits - 1) {
      const char* q = b + std::countr_zero(bits);
      if (q + 3 > end) return nullptr;
      if (!kPrepares || EndsComment(q)) return q;
    }
  }
  return nullptr;
}

// Where the scan goes on after the removed comment it is in at i: past the
// comment's "-->", or at len when the line holds none. Nothing happens in a
// removed comment until the position just before its "-->"; in a line being
// prepared that is the space put in front of it, so a "-->" right at i ends
// the comment too.
template <bool kPrepares>
std::size_t PastComment(const char* p, std::size_t i, std::size_t len, ScanState& s) noexcept {
  const char* end = FindCommentEnd<kPrepares>(p + i + (kPrepares ? 0 : 1), p + len);
  if (!end) return len;
  s.inComment = false;
  return static_cast<std::size_t>(end - p) + 3;
}

// The end of the run of c at i, at most len; p + i must have a block's worth
// of readable bytes.
std::size_t RunEnd(const char* p, std::size_t i, std::size_t len, char c) noexcept {
  for (;;) {
    const std::uint32_t others = ~ByteBlock(p + i).Eq(c).Bits() | (1u << ByteBlock::kSize);
    const std::size_t n = static_cast<std::size_t>(std::countr_zero(others));
    i += n;
    if (n < ByteBlock::kSize || i >= len) return std::min(i, len);
  }
}

// The strip pass's writer. The text is cleaned as it is written, which
// leaves the same text as cleaning each completed line afterwards; with
// kPrepare the scan also prepares the line as it reads it, else the line
// comes prepared.
template <bool kPrepare, bool kInPlace = false>
struct PassWriter {
  static constexpr bool kPrepares = kPrepare;
  // The line lies where a LineReader read it: a CR or LF follows it, then
  // any text, where a padded copy would have spaces.
  static constexpr bool kReadsInPlace = kInPlace;
  // The text is many whole lines, each ending in its break (LinesWriter).
  static constexpr bool kLines = false;
  char* w;
  const char* start;
  const char* nbspFrom;  // after the last "&nbsp;" taken away
  bool removeNbsp;

  void Put(char c) noexcept {
    if (c == '>')
      PutGt();
    else if (c == ';')
      PutSemicolon();
    else if (c != ' ' || w == start || w[-1] != ' ')  // runs of spaces shrink to one
      *w++ = c;
  }
  void Write(const char* text, std::size_t n) noexcept {
    std::memcpy(w, text, n);
    w += n;
  }
  void PutGt() noexcept {
    while (w != start && w[-1] == ' ') --w;
    nbspFrom = std::min<const char*>(nbspFrom, w);
    *w++ = '>';
  }
  void PutSemicolon() noexcept {
    if (removeNbsp && w - nbspFrom >= 5 && EndsWithNbsp(w)) {
      w -= 5;
      nbspFrom = w;
    } else {
      *w++ = ';';
    }
  }
};

// The writer of a scan over many whole lines at once, which also ends each
// output line as StripPass would: a blank one goes, any other gets its
// break.
struct LinesWriter : PassWriter<true, true> {
  static constexpr bool kLines = true;
  char* lineStart;  // where the output line in hand starts
  char break0, break1;
  std::size_t breakSize;

  void EndLine() noexcept {
    if (IsBlankOutputLine(std::string_view(lineStart, static_cast<std::size_t>(w - lineStart)))) {
      w = lineStart;
    } else {
      // A break is a byte or two, written as two.
      w[0] = break0;
      w[1] = break1;
      w += breakSize;
      lineStart = w;
    }
  }
};

// The end of the line that holds i: its CR or LF. A scan over many lines
// always finds one, as the last line ends in its break.
std::size_t LineEnd(const char* p, std::size_t i, std::size_t len) noexcept {
  return static_cast<std::size_t>(FindAnyPadded(p + i, p + len, '\r', '\n') - p);
}
}  // namespace

struct LineFilter::Name {
  std::size_t end;     // where the name ends
  // What the read saw that may end the tag, as bits from i + 1: each ">"
  // and, in a line read in place, each break. The first is the end of the
  // tag or of its part in the line.
  std::uint32_t gts;
  std::size_t unseen;  // where the read stopped looking: no other ">" stands before
  std::uint8_t lists;  // the lists holding the name
  // Read at once: a head copies the name as it stands.
  bool asWritten;
};

// A name of up to seven bytes, a closing "/" in front included, that ends
// within one block and holds no ";", no other "/" and, in a line being
// prepared, no "-" is read and packed at once; any other takes the
// byte-by-byte read. A line read in place ends at its CR or LF, where a
// padded one has a space.
template <bool kPrepares, bool kInPlace>
[[gnu::always_inline]] inline LineFilter::Name LineFilter::ReadName(const char* p, std::size_t i,
                                                                      std::uint8_t pair) {
  const char* q = p + i + 1;
  const ByteBlock block(q);
  ByteMask ends = block.Eq('>');
  // A ">" past the line's end is the next line's: the break, seen first,
  // ends the tag's part in the line.
  if constexpr (kInPlace) ends = ends | block.Eq('\n') | block.Eq('\r');
  const ByteMask stop = ends | block.Eq(' ');
  const std::uint32_t gts = ends.Bits();
  ByteMask special = stop | block.Eq('/') | block.Eq(';');
  if constexpr (kPrepares) special = special | block.Eq('-');
  const std::size_t slash = q[0] == '/';
  const std::uint32_t first = special.Bits() & ~static_cast<std::uint32_t>(slash);
  const std::size_t end = static_cast<std::size_t>(std::countr_zero(first | (1u << ByteBlock::kSize)));
  if (end <= kShortName && ((stop.Bits() >> end) & 1)) {
    // The pair knows the name's slot unless any name may start with it.
    if (pair != TagLookup::kAnyName) [[likely]] {
      return {i + 1 + end, gts, i + 1 + ByteBlock::kSize, names_.FindInPair(pair, LoadBytes(q + slash), end - slash),
              true};
    }
    const std::uint64_t key = (LoadBytes(q) & ((1ull << (8 * end)) - 1)) | (std::uint64_t{end} << 56);
    return {i + 1 + end, gts, i + 1 + ByteBlock::kSize, names_.FindShort(key), true};
  }
  return ReadLongName<kPrepares, kInPlace>(p, i);
}

template <bool kPrepares, bool kInPlace>
[[gnu::noinline]] LineFilter::Name LineFilter::ReadLongName(const char* p, std::size_t i) {
  // A name longer than every list entry can match none of them, so the read
  // stops there; a long run of "<" then costs no more than text.
  const std::size_t longest = names_.Longest();
  std::uint64_t key = 0;
  std::size_t nameLen = 0, j = i + 1;
  for (;; ++j) {
    const char c = p[j];
    if (c == ' ' || c == '>' || (kInPlace && (c == '\n' || c == '\r'))) break;
    // Preparing puts a space in front of a "-->", which ends the name.
    if (kPrepares && c == '-' && EndsComment(p + j)) break;
    if (c != '/') {
      if (nameLen == longest) return {j, 0, j, 0, false};
      if (nameLen < kShortName)
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(AsciiUpper(c))) << (8 * nameLen);
      ++nameLen;
    }
    // It puts one after a "<!--" too, which ends the name behind it.
    if (kPrepares && c == '-' && OpensComment(p + j - 3)) {
      ++j;
      break;
    }
  }
  if (nameLen <= kShortName) return {j, 0, j, names_.FindShort(key | (std::uint64_t{nameLen} << 56)), false};
  return {j, 0, j, FindLongName(p + i + 1, p + j), false};
}

std::uint8_t LineFilter::FindLongName(const char* from, const char* to) {
  longName_.clear();
  for (const char* k = from; k != to; ++k)
    if (*k != '/') longName_.push_back(AsciiUpper(*k));
  return names_.Find(longName_);
}

// The position of the ">" that ends the tag whose name was read at i, or
// len when the line holds none.
std::size_t LineFilter::TagEnd(const char* p, std::size_t i, std::size_t len, const Name& name) {
  if (const std::uint32_t gts = name.gts) return i + 1 + static_cast<std::size_t>(std::countr_zero(gts));
  return name.unseen < len ? static_cast<std::size_t>(FindAnyPadded(p + name.unseen, p + len, '>') - p) : len;
}

namespace {
// The head of an emptied tag, but for the space after its name, keeps the
// name's case from the document. A "/" in front of the name closes the tag;
// one after its first character is a self-closing slash and stays behind it.
template <typename Out>
[[gnu::always_inline]] inline void WriteHead(const char* name, const char* end, bool asWritten, Out& out) {
  out.Put('<');
  if (asWritten) {
    std::memcpy(out.w, name, 8);  // at most seven bytes, and the writer has room to spare
    out.w += end - name;
  } else {
    bool front = false, back = false, seen = false;
    for (const char* k = name; k != end; ++k) {
      if (*k != '/')
        seen = true;
      else
        (seen ? back : front) = true;
    }
    if (front) out.Put('/');
    for (const char* k = name; k != end; ++k)
      if (*k != '/') out.Put(*k);
    if (back) out.Put('/');
  }
}
}  // namespace

// Continues the removed or emptied tag that the line before left open. It
// ends at its first ">", and no "<" before that starts anything, so a line
// break never changes where a tag ends. Returns the next position, past len
// when the tag goes on into the next line.
// A piece of a line (`goesOn`) goes on with the next piece as if uncut.
template <typename Out>
std::size_t ContinueTag(const char* p, std::size_t len, bool goesOn, ScanState& s, Out& out) {
  const std::size_t gt = static_cast<std::size_t>(FindAnyPadded(p, p + len, '>') - p);
  if (gt == len) {
    if (!goesOn) out.Put(' ');  // the padding space an open tag stops at
    return len + 1;
  }
  if (s.emptyingTag) out.Put('>');
  s.emptyingTag = s.skippingTag = false;
  return gt + 1;
}

// ContinueTag at the start i of a line of many: returns the position after
// the tag's ">", or the line's break when the tag goes on past it.
template <typename Out>
[[gnu::always_inline]] inline std::size_t ContinueTagInLines(const char* p, std::size_t i, std::size_t len,
                                                             ScanState& s, Out& out) {
  const std::size_t gt = static_cast<std::size_t>(FindAnyPadded(p + i, p + len, '>', '\r', '\n') - p);
  if (p[gt] != '>') {
    if (gt != i) out.Put(' ');  // where a line of its own would have its padding
    return gt;
  }
  if (s.emptyingTag) out.Put('>');
  s.emptyingTag = s.skippingTag = false;
  return gt + 1;
}

// PastComment from i within its line of many: at the line's break when the
// comment goes on past it.
template <bool kPrepares>
std::size_t PastCommentInLines(const char* p, std::size_t i, std::size_t len, ScanState& s) noexcept {
  return PastComment<kPrepares>(p, i, LineEnd(p, i, len), s);
}

// The step of a tag start at i with nothing open; returns the next
// position, past len when the tag goes on into the next line. In a scan
// over many lines (kLines), len is the end of them all, and a tag that goes
// on past its line's end returns that line's break instead.
template <typename Out>
[[gnu::always_inline]] inline std::size_t LineFilter::TagStart(const char* p, std::size_t i, std::size_t len,
                                                               ScanState& s, Out& out) {
  // Most tags are in no list, which their first two bytes tell; a comment's
  // "!-" always takes a look.
  const std::uint8_t pair = names_.Pair(p + i + 1);
  if (pair == TagLookup::kNone) {
    out.Put('<');
    return i + 1;
  }
  // "<!-" is such a pair: only behind one may a comment start.
  if (pair == TagLookup::kAnyName && OpensComment(p + i)) {
    if (removeComments_) {
      s.inComment = true;
      if constexpr (Out::kLines) return PastCommentInLines<Out::kPrepares>(p, i + 1, len, s);
      return PastComment<Out::kPrepares>(p, i + 1, len, s);
    }
    if constexpr (Out::kPrepares) {
      out.Write("<!-- ", 5);
      return RunEnd(p, i + 4, len, ' ');
    }
    out.Put('<');
    return i + 1;
  }
  const Name name = ReadName<Out::kPrepares, Out::kReadsInPlace>(p, i, pair);
  if (!name.lists) {
    out.Put('<');
    return i + 1;
  }
  std::uint8_t lists = name.lists;
  if constexpr (!Out::kPrepares) {
    if (lists & TagLookup::kSpecial) [[unlikely]] {
      if (const std::size_t from = StartSpecial(p, i, name.end, s, out.w, lists))
        return GoOnSpecial(p, from, len, s, out);
      lists &= TagLookup::kRemove | TagLookup::kEmpty;
      if (!lists) {
        out.Put('<');
        return i + 1;
      }
    }
  }
  // Its ">", or in a scan over many lines the first of ">" and its line's
  // break; ends: the tag ends in its line.
  std::size_t gt;
  if constexpr (Out::kLines) {
    gt = name.gts ? TagEnd(p, i, len, name)
                  : static_cast<std::size_t>(FindAnyPadded(p + name.unseen, p + len, '>', '\r', '\n') - p);
  } else {
    gt = TagEnd(p, i, len, name);
  }
  const bool ends = Out::kLines ? p[gt] == '>' : gt < len;
  const bool removed = lists & TagLookup::kRemove;
  if (!removed) {
    WriteHead(p + i + 1, p + name.end, name.asWritten, out);
    // Cleaning would take the space after the name away again when the ">"
    // comes, so the pass leaves it out, and the ">" has nothing to take.
    if (!ends && !midLine_) out.Put(' ');
    if (ends) *out.w++ = '>';
  }
  if (ends) return gt + 1;
  // The tag goes on past the line's end, where a padding space is copied,
  // or into the next piece of the line.
  (removed ? s.skippingTag : s.emptyingTag) = true;
  if (!midLine_) out.Put(' ');
  return Out::kLines ? gt : len + 1;
}

// The bytes CopyText stops at in the 64 from `from`, bit k for from + k,
// classified once for every stop the scan makes among them.
// Reads 65 bytes from b, and the byte before. A ";" needs a look
// only when it may end an "&nbsp;" being taken away: after a "p" or, as
// what came between may be gone, a ">" or a line break.
namespace {
struct TextStops {
  const char* from = nullptr;
  const char* to = nullptr;  // none classified while to is null
  std::uint64_t bits = 0;

  template <bool kPrepares>
  void Classify(const char* b, bool nbsp) noexcept;
};

template <bool kPrepares>
[[gnu::always_inline]] inline void TextStops::Classify(const char* b, bool nbsp) noexcept {
  const Block64 block(b);
  constexpr std::uint64_t kLast = std::uint64_t{1} << 63;
  // The bits of the bytes whose next byte is c: the block's shifted down,
  // and the byte after the block.
  const auto before = [&](std::uint64_t mask, char c) { return (mask >> 1) | (b[Block64::kSize] == c ? kLast : 0); };
  const std::uint64_t space = block.Eq(' '), gt = block.Eq('>');
  std::uint64_t stops = block.EqAny('<', '\r', '\n') | (space & before(gt, '>'));
  // Dashes and ";" are rare in most text: a block without any costs one
  // comparison for each.
  if (const std::uint64_t semicolons = nbsp ? block.Eq(';') : 0) {
    const auto ends = [](char c) { return c == 'p' || c == 'P' || c == '>' || c == '\r' || c == '\n'; };
    const std::uint64_t after = (block.EqAny('p', 'P', '\r', '\n') | gt) << 1 | (ends(b[-1]) ? 1 : 0);
    stops |= semicolons & after;
  }
  if constexpr (kPrepares) {
    stops |= space & before(space, ' ');
    if (const std::uint64_t dash = block.Eq('-')) stops |= dash & before(dash, '-');
  }
  from = b;
  to = b + Block64::kSize;
  bits = stops;
}
}  // namespace

// Copies the bytes from i up to k to the writer.
template <typename Out>
[[gnu::always_inline]] inline std::size_t CopyRun(const char* p, std::size_t i, std::size_t k, Out& out) {
  // The run is copied whole blocks at a time; the writer has room past it.
  // Most runs are shorter than four blocks, copied without a loop.
  if (k - i <= 4 * ByteBlock::kSize) [[likely]] {
    for (std::size_t c = 0; c < 4 * ByteBlock::kSize; c += ByteBlock::kSize) ByteBlock(p + i + c).Store(out.w + c);
  } else {
    for (std::size_t c = i; c < k; c += ByteBlock::kSize) ByteBlock(p + c).Store(out.w + (c - i));
  }
  out.w += k - i;
  return k;
}

// Copies the plain text from i up to the next byte that needs a look: a
// "<" that may start a tag of the lists (the others are text), CR, LF, a
// ";" that may end an "&nbsp;", and the first of two spaces,
// of a space and a ">" or, while preparing, of two dashes. Returns that
// byte's position, or len. The line must have a block and a byte readable
// past len.
template <typename Out>
[[gnu::always_inline]] inline std::size_t CopyText(const char* p, std::size_t i, std::size_t len, Out& out,
                                                   TextStops& stops, const TagLookup& names) {
  const char* k = p + i;
  for (;;) {
    if (k >= stops.to) stops.Classify<Out::kPrepares>(k, out.removeNbsp);
    if (const std::uint64_t bits = stops.bits >> (k - stops.from)) {
      k += std::countr_zero(bits);
      // The "<" of a tag in no list is text: the run goes on past it, one
      // copy instead of two and a stop.
      if (*k == '<' && k < p + len && !names.MayHold(k + 1)) {
        ++k;
        continue;
      }
      break;
    }
    k = stops.to;
    if (k >= p + len) break;
  }
  k = std::min(k, p + len);
  return CopyRun(p, i, static_cast<std::size_t>(k - p), out);
}

// Takes a byte CopyText stopped at, other than "<"; returns the next position.
template <typename Out>
[[gnu::always_inline]] inline std::size_t TextStop(const char* p, std::size_t i, std::size_t len, Out& out) {
  const char c = p[i];
  if (c == '>') {
    out.PutGt();
    return i + 1;
  }
  if (c == ';') {
    out.PutSemicolon();
    return i + 1;
  }
  if (c == ' ') {
    // A run of spaces shrinks to one, which a ">" after it then takes away.
    out.Put(' ');
    return RunEnd(p, i, len, ' ');
  }
  if (Out::kPrepares && c == '-') {
    // A "-->" gets a space in front unless one is there.
    const char* q = p + i;
    if (EndsComment(q)) {
      if (q[-1] != ' ' && !OpensComment(q - 4)) out.Put(' ');
      out.Write("-->", 3);
      return i + 3;
    }
    // Of a run of dashes, only the last two can start a "-->".
    const std::size_t to = std::max(i + 1, RunEnd(p, i, len, '-') - 2);
    out.Write(q, to - i);
    return to;
  }
  return i + 1;  // CR or LF, never copied
}

template <typename Out>
std::size_t LineFilter::GoOnSpecial(const char* p, std::size_t i, std::size_t len, ScanState& s, Out& out) {
  if (s.dropping) return ScanDrop(p, i, len, s);
  const std::size_t gt = ScanAttributes(p, i, len, s, out.w);
  if (gt >= len) return len;
  out.PutGt();
  return gt + 1;
}

template <typename Out>
void LineFilter::Scan(const char* p, std::size_t len, Out& out) {
  if (len == 0) return;  // no position to visit
  ScanState& s = state;  // the flags change seldom and are read only here
  std::size_t i = 0;
  if (s.skippingTag || s.emptyingTag || s.dropping) {
    if constexpr (!Out::kPrepares) {
      if (s.dropping || s.inAttributes) [[unlikely]] {
        i = GoOnSpecial(p, 0, len, s, out);
      } else {
        i = ContinueTag(p, len, midLine_, s, out);
      }
    } else {
      i = ContinueTag(p, len, midLine_, s, out);
    }
  } else if (s.inComment) {
    i = PastComment<Out::kPrepares>(p, 0, len, s);
  } else if (Out::kPrepares && p[0] == ' ' && p[1] == ' ') {
    // Indentation, the commonest run of spaces, shrinks without a search.
    i = TextStop(p, 0, len, out);
  }
  TextStops stops;
  while (i < len) {
    // A ">" at the start of the text may take spaces written before it, and
    // a space may meet one that text before a removed tag, comment or
    // "&nbsp;" left.
    if (p[i] != '<' && p[i] != '>' && p[i] != ' ') {
      i = CopyText(p, i, len, out, stops, names_);
      if (i == len) break;
    }
    i = p[i] == '<' ? TagStart(p, i, len, s, out) : TextStop(p, i, len, out);
  }
}

void LineFilter::StripDocumentLine(std::string_view line, bool removeNbsp, PendingText& pending, bool goesOn,
                                   bool inPlace) {
  const bool lineStart = !midLine_;
  midLine_ = goesOn;
  if (lineStart) ++lines_;
  // The rarer paths read prepared text, so with them in use the line or
  // piece is prepared first; without them the scan prepares as it goes. A
  // piece ends at a ">" followed by a "<" or an alphanumeric, where no
  // marker of the preparation can be cut, so preparing pieces gives the
  // prepared line in pieces.
  if (special_) line = PrepareLine(line, prepared_);
  const std::size_t len = line.size();
  if (len == 0) return;
  char* const start = pending.Room(Room(len));
  char* const end = start + pending.View().size();
  // An "&nbsp;" may span the pieces of a line, never two lines.
  char* const nbspFrom = lineStart ? end : start + nbspFrom_;
  const auto scan = [&](const char* p, auto out) {
    Scan(p, len, out);
    pending.SetSize(static_cast<std::size_t>(out.w - start));
    nbspFrom_ = static_cast<std::size_t>(out.nbspFrom - start);
  };
  // A whole line where its reader holds it is scanned there: what the scan
  // reads around it stops it as the padding of a copy would.
  if (inPlace && !special_ && !goesOn) {
    return scan(line.data(), PassWriter<true, true>{end, start, nbspFrom, removeNbsp});
  }
  // The bytes past the padding are read, never used.
  char* const p = line_.Room(kLead + len + kPadding + kScanSlack + Block64::kSize + 1) + kLead;
  std::memset(p - kLead, 0, kLead);
  CopyBytes(p, line.data(), len);
  std::memset(p + len, ' ', kPadding + kScanSlack);
  if (special_)
    scan(p, PassWriter<false>{end, start, nbspFrom, removeNbsp});
  else
    scan(p, PassWriter<true>{end, start, nbspFrom, removeNbsp});
}

template <typename Out>
[[gnu::always_inline]] inline std::size_t LineFilter::StartLine(const char* p, std::size_t i, std::size_t len,
                                                                Out& out) {
  ScanState& s = state;
  // Most lines start with nothing open: one test for the three.
  if (s.skippingTag | s.emptyingTag | s.inComment) [[unlikely]] {
    if (s.skippingTag || s.emptyingTag) return ContinueTagInLines(p, i, len, s, out);
    return PastCommentInLines<Out::kPrepares>(p, i, len, s);
  }
  // Indentation, the commonest run of spaces, shrinks without a search.
  if (p[i] == ' ' && p[i + 1] == ' ') return TextStop(p, i, len, out);
  return i;
}

namespace {
// The bytes ScanLines takes itself rather than copying them as text.
constexpr auto kLinesStop = [] {
  std::array<bool, 256> stop{};
  for (const char c : {'<', '>', ' ', '\r', '\n'}) stop[static_cast<unsigned char>(c)] = true;
  return stop;
}();
}  // namespace

template <typename Out>
std::size_t LineFilter::ScanLines(const char* p, std::size_t len, Out& out, const char* handOut) {
  ScanState& s = state;  // the flags change seldom and are read only here
  std::size_t i = StartLine(p, 0, len, out);
  // The stops of the text are classified once for all its lines: a line's
  // break is one of them.
  TextStops stops;
  while (i < len) {
    // As in Scan; and a line's break, where a tag often ends, is a stop
    // that needs no copy in front of it.
    char c = p[i];
    if (!kLinesStop[static_cast<unsigned char>(c)]) {
      i = CopyText(p, i, len, out, stops, names_);
      if (i == len) break;
      c = p[i];
    }
    if (c == '<') {
      i = TagStart(p, i, len, s, out);
    } else if (c == '\r' || c == '\n') {
      // A line ends: its output line too, unless an emptied tag goes on.
      ++lines_;
      ++i;
      if (c == '\r') [[unlikely]]
        i += i < len && p[i] == '\n';
      if (!s.emptyingTag) {
        out.EndLine();
        if (out.w >= handOut) break;
      }
      out.nbspFrom = out.w;  // an "&nbsp;" never spans two lines
      if (i < len) i = StartLine(p, i, len, out);
    } else {
      i = TextStop(p, i, len, out);
    }
  }
  return i;
}

std::size_t LineFilter::StripLines(std::string_view lines, bool removeNbsp, PendingText& pending,
                                   std::size_t& lineStart, std::string_view lineBreak, std::size_t handOutAt) {
  const std::size_t len = lines.size();
  // Every line's output fits in the room for a line as long as all of
  // them, its break included.
  char* const start = pending.Room(Room(len) + 2);
  char* const end = start + pending.View().size();
  LinesWriter out{{end, start, end, removeNbsp}, start + lineStart, lineBreak[0],
                  lineBreak.size() > 1 ? lineBreak[1] : '\n', lineBreak.size()};
  // The output never reaches past the room, so a hand-out point beyond it
  // is never met.
  const std::size_t room = static_cast<std::size_t>(end - start) + Room(len) + 2;
  const std::size_t taken = ScanLines(lines.data(), len, out, start + std::min(handOutAt, room));
  pending.SetSize(static_cast<std::size_t>(out.w - start));
  lineStart = static_cast<std::size_t>(out.lineStart - start);
  return taken;
}

void PendingText::DropFront(std::size_t n) noexcept {
  std::memmove(data_.get(), data_.get() + n, size_ - n);
  size_ -= n;
}

void PendingText::Grow(std::size_t size) {
  const std::size_t capacity = std::max(size, 2 * capacity_);
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (size_ != 0) std::memcpy(grown.get(), data_.get(), size_);
  data_ = std::move(grown);
  capacity_ = capacity;
}

}  // namespace ombrix
