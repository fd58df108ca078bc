#include "harvest/collect_tags.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/byte_scan.h"
#include "common/document_lines.h"
#include "common/text.h"
#include "engine/pass_loop.h"
#include "harvest/file_text.h"

namespace ombrix {

HarvestPass::HarvestPass(const std::vector<std::string>& start, TagCounts* counts, AttributeCounts* attributes)
    : counts_(counts), attributes_(attributes) {
  for (const auto& name : start) found_.Add(name);
}

namespace {
bool IsHtmlSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The first "<" in [p, end): the next one is mostly near, where a call
// to memchr costs more than the search.
const char* FindTagStart(const char* p, const char* end) noexcept {
  for (int k = 0; k < 2 && end - p >= static_cast<std::ptrdiff_t>(ByteBlock::kSize); ++k, p += ByteBlock::kSize)
    if (const std::uint32_t bits = ByteBlock(p).Eq('<').Bits()) return p + std::countr_zero(bits);
  const void* lt = std::memchr(p, '<', static_cast<std::size_t>(end - p));
  return lt ? static_cast<const char*>(lt) : end;
}

// The eight bytes of x with "a" to "z" in capitals, all at once.
std::uint64_t AsciiUpper8(std::uint64_t x) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = kOnes * 0x80;
  const std::uint64_t low = x & ~kHigh;
  const std::uint64_t fromA = low + kOnes * (0x80 - 'a'), pastZ = low + kOnes * (0x80 - 'z' - 1);
  return x ^ ((fromA & ~pastZ & ~x & kHigh) >> 2);
}

// Without a call: names are short.
bool Same(const std::string& a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < b.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}
}  // namespace

void HarvestPass::TakeName() {
  TagName = name_;
  Collect(TagName);
}

void HarvestPass::ClearRawTag() {
  name_.clear();
  lead_ = 0;
  if (attributes_) {
    attr_ = Attr::Name;
    key_.clear();
    keyCount_ = 0;
    if (!tagAttributes_.empty()) tagAttributes_.clear();
    first_ = true;
  }
}

void HarvestPass::CloseTag() {
  if (attributes_) CountAttributes();
  TagName.clear();
  ClearRawTag();
  InTag = false;
}

// What a named tag collected from the raw bytes [p, end): the spaces the
// preparation adds or removes and the line breaks leave no trace in a name.
void HarvestPass::AddToName(const char* p, const char* end) {
  for (; p < end && name_.size() < kNameLimit; ++p) {
    const char c = *p;
    if (c != ' ' && c != '/' && c != '>' && c != '\n' && c != '\r') name_.push_back(AsciiUpper(c));
  }
}

void HarvestPass::Put(char c) {
  skipOpen_ = false;
  if (!InTag) return;
  lead_ = (lead_ >= 0 && lead_ < 3 && c == "<--"[lead_]) ? lead_ + 1 : -1;
  if (c != ' ' && c != '/' && c != '>' && name_.size() < kNameLimit) name_.push_back(AsciiUpper(c));
  if (attributes_) FeedAttribute(c);
  if (TagName.empty() && (c == ' ' || c == '>' || lead_ == 3)) TakeName();
  if (c == '>') CloseTag();
}

void HarvestPass::Open(bool comment) {
  if (comment) {
    InComment = true;
  } else {
    InTag = true;
    ClearRawTag();
  }
  TagName.clear();
  skipOpen_ = true;  // the "<" itself is never collected
}

void HarvestPass::EndComment() {
  Collect("<!--");
  InComment = false;
}

// A "<" that ended a line leaves the look-ahead's first space to collect.
void HarvestPass::EndLine() {
  if (skipOpen_) Put(' ');
}

void HarvestPass::BreakLine() {
  if (lineStart_ && (InTag || InComment)) Put(' ');  // an empty line's own space
  EndLine();
  lineStart_ = true;
  lastSpace_ = false;
}

// Reads the attribute names of a start tag by HTML's rules as its
// characters come: a name ends at whitespace, "/", ">" or "="; a value is
// quoted or runs to whitespace or ">". A tag whose text starts with "/" has
// none.
void HarvestPass::FeedAttribute(char c) {
  const bool space = IsHtmlSpace(c);
  if (first_) {
    first_ = false;
    if (c == '/') attr_ = Attr::Off;
  }
  auto startKey = [&] {
    key_.assign(1, AsciiLower(c));  // a name may begin with "="
    attr_ = Attr::Key;
  };
  switch (attr_) {
    case Attr::Off:
      return;
    case Attr::Name:
      if (space || c == '/') attr_ = Attr::Between;
      return;
    case Attr::Between:
      if (!space && c != '/' && c != '>') startKey();
      return;
    case Attr::Key:
      if (space || c == '/' || c == '>' || c == '=') {
        EndKey();
        attr_ = space ? Attr::AfterKey : c == '=' ? Attr::AfterEq : Attr::Between;
      } else if (key_.size() < kNameLimit) {
        key_.push_back(AsciiLower(c));
      }
      return;
    case Attr::AfterKey:
      if (c == '=')
        attr_ = Attr::AfterEq;
      else if (c == '/' || c == '>')
        attr_ = Attr::Between;
      else if (!space)
        startKey();
      return;
    case Attr::AfterEq:
      if (c == '"' || c == '\'') {
        quote_ = c;
        attr_ = Attr::Quoted;
      } else if (c == '>') {
        attr_ = Attr::Between;
      } else if (!space) {
        attr_ = Attr::Unquoted;
      }
      return;
    case Attr::Quoted:
      if (c == quote_) attr_ = Attr::Between;
      return;
    case Attr::Unquoted:
      if (space || c == '>') attr_ = Attr::Between;
      return;
  }
}

// At the ">": the tag's name is now known.
void HarvestPass::CountAttributes() {
  if (TagName.empty()) return;
  auto add = [this](const std::string& key, std::size_t n) {
    scratch_.assign(TagName);
    scratch_ += '\t';
    scratch_ += key;
    (*attributes_)[scratch_] += n;
  };
  for (std::size_t k = 0; k < keyCount_; ++k) add(keys_[k], 1);
  for (const auto& [key, n] : tagAttributes_) add(key, n);
}

// The first keys of a tag wait in a list; a tag with many more adds them
// up by name, so that its memory stays bounded.
void HarvestPass::EndKey() {
  if (keyCount_ < keys_.size()) {
    keys_[keyCount_++].assign(key_);
  } else if (keys_.size() < 64) {
    keys_.push_back(key_);
    ++keyCount_;
  } else {
    ++tagAttributes_[key_];
  }
}

void HarvestPass::Collect(std::string_view name) {
  std::size_t hash = name.size();
  for (const char c : name) hash = hash * 31 + static_cast<unsigned char>(c);
  const std::size_t index = hash % recent_.size();
  std::string& slot = recent_[index];
  // The empty slot never stands for the empty name, which goes to the set.
  if (!name.empty() && Same(slot, name)) {
    if (counts_) ++*recentCounts_[index];
    return;
  }
  found_.Add(name);
  slot = name;
  if (counts_) {
    std::size_t& count = (*counts_)[slot];
    ++count;
    recentCounts_[index] = &count;
  }
}

// One raw step at a time, as the preparation takes them: "<!--" gives
// "<!--" and a space, "-->" a space and "-->", a run of spaces one space,
// and a space is never written after another. A comment ends at the space
// before "-->"; that space is written before or in the step of the "-->",
// and nothing comes between, so the step ends the comment.
const char* HarvestPass::SlowSteps(const char* p, const char* end, bool last, bool& starved) {
  do {
    if (lineStart_) {
      lineStart_ = false;
      if (InTag || InComment) Put(' ');
      continue;
    }
    const char c = *p;
    const std::ptrdiff_t left = end - p;
    if (c == '\n' || c == '\r') {
      if (c == '\r' && left == 1 && !last) {  // a CR LF may be cut
        starved = true;
        return p;
      }
      EndLine();
      p += (c == '\r' && left > 1 && p[1] == '\n') ? 2 : 1;
      lineStart_ = true;
      lastSpace_ = false;
    } else if (c == '<') {
      if (left < 4 && !last) {
        starved = true;
        return p;
      }
      const bool comment = left >= 4 && p[1] == '!' && p[2] == '-' && p[3] == '-';
      if (skipOpen_ || InComment)
        Put('<');
      else
        Open(comment);
      if (comment) {
        Put('!');
        Put('-');
        Put('-');
        Put(' ');
        lastSpace_ = true;
        p += 4;
      } else {
        lastSpace_ = false;
        ++p;
      }
    } else if (c == '-') {
      if (left < 3 && !last) {
        starved = true;
        return p;
      }
      if (left >= 3 && p[1] == '-' && p[2] == '>') {
        if (InComment) EndComment();
        if (!lastSpace_) Put(' ');
        Put('-');
        Put('-');
        Put('>');
        p += 3;
      } else {
        Put('-');
        ++p;
      }
      lastSpace_ = false;
    } else if (c == ' ') {
      if (!lastSpace_) Put(' ');
      lastSpace_ = true;
      while (p < end && *p == ' ') ++p;
    } else {
      Put(c);
      lastSpace_ = false;
      ++p;
    }
  } while (p < end && !Fast());
  return p;
}

// Most tags are a "<", a name of plain characters and a space or ">": the
// steps of the "<" and of each character, done at once. Gives up (false)
// on whatever needs the steps one by one: "<!--", "-->", "<" or a line
// break in the name, a name cut by end, the empty name before a space.
bool HarvestPass::OpenNamed(const char*& p, const char* end) {
  const char* q = p + 1;
  TagName.clear();  // as the "<" clears it, if it comes to that
  for (; q < end; ++q) {
    const char c = *q;
    if (c == ' ' || c == '>') break;
    if (c == '<' || c == '-' || c == '\n' || c == '\r') return false;
    if (c != '/' && TagName.size() < kNameLimit) TagName.push_back(AsciiUpper(c));
  }
  if (q == end || (*q == ' ' && TagName.empty())) return false;
  Collect(TagName);
  lineStart_ = false;
  skipOpen_ = false;
  p = q + 1;
  if (*q == '>') {
    TagName.clear();
    ClearRawTag();
    InTag = false;
    lastSpace_ = false;
  } else {
    InTag = true;
    ClearRawTag();
    name_ = TagName;
    lead_ = -1;
    lastSpace_ = true;
  }
  return true;
}

// The common tag at full speed: a name of 1 to 15 plain characters after
// "<" or "</" and then a space or ">". One block compare finds its end;
// it is taken in capitals as two words and looked up among the names met
// lately without a string. Needs 18 readable bytes from p.
inline bool HarvestPass::QuickName(const char* p, QuickTag& tag) {
  if constexpr (std::endian::native != std::endian::little) return false;
  const char* n = p + 1 + (p[1] == '/');
  const ByteBlock block(n);
  const std::uint32_t stops =
      (block.Eq(' ') | block.Eq('>') | block.Eq('<') | block.Eq('-') | block.Eq('/') | block.Eq('\n') | block.Eq('\r'))
          .Bits();
  const unsigned len = static_cast<unsigned>(std::countr_zero(stops | 0x10000u));
  if (len == 0 || len == 16 || (n[len] != ' ' && n[len] != '>')) return false;
  std::uint64_t w0, w1;
  std::memcpy(&w0, n, 8);
  std::memcpy(&w1, n + 8, 8);
  if (len < 8) {
    w0 &= (std::uint64_t{1} << (8 * len)) - 1;
    w1 = 0;
  } else {
    w1 &= (std::uint64_t{1} << (8 * (len - 8))) - 1;
  }
  tag.w[0] = AsciiUpper8(w0);
  tag.w[1] = AsciiUpper8(w1);
  tag.len = len;
  tag.open = n[len] == ' ';
  tag.end = n + len + 1;
  Known& known = known_[((tag.w[0] * 0x9E3779B97F4A7C15u) ^ (tag.w[1] * 0xC2B2AE3D27D4EB4Fu) ^ len) >> 58];
  if (known.len == len && known.w[0] == tag.w[0] && known.w[1] == tag.w[1]) {
    if (counts_) ++*known.count;
  } else {
    Learn(tag, known);
  }
  return true;
}

void HarvestPass::Learn(const QuickTag& tag, Known& known) {
  const std::string_view name = tag.Name();
  Collect(name);
  known = {{tag.w[0], tag.w[1]}, tag.len, counts_ ? &(*counts_)[std::string(name)] : nullptr};
}

// A tag QuickName reads at p, when attributes are counted: its name
// taken, its attributes to come.
bool HarvestPass::QuickOpen(const char*& p, const char* end) {
  QuickTag tag;
  if (end - p < 18 || !QuickName(p, tag)) return false;
  lineStart_ = false;
  skipOpen_ = false;
  InTag = true;
  ClearRawTag();
  TagName.assign(tag.Name());
  // A tab in the name ends its first word for the attributes.
  for (const char* c = p + 1; c < tag.end; ++c) FeedAttribute(*c);
  if (tag.open) {
    name_ = TagName;
    lead_ = -1;
    lastSpace_ = true;
  } else {
    CloseTag();
    lastSpace_ = false;
  }
  p = tag.end;
  return true;
}

// Outside a tag, or in a named one, every "<" opens a tag, whatever came
// between: the common tags go by one after the other, and whether the
// last is still open (no ">" after its name) is asked only where it
// matters, at the first "<" that takes the steps or at end. Returns there,
// with the state exact.
const char* HarvestPass::QuickRun(const char* p, const char* end) {
  QuickTag last;
  bool taken = false;  // last holds the latest tag
  const char* from = p;
  // A block of 64 bytes at a time, its "<"s found at once: each tag's name
  // is then read independently of the one before, not after it.
  const char* block = p;
  for (; end - block >= 64 + 18; block += 64) {
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < 64; k += ByteBlock::kSize)
      bits |= std::uint64_t{ByteBlock(block + k).Eq('<').Bits()} << k;
    for (; bits; bits &= bits - 1) {
      const char* q = block + std::countr_zero(bits);
      if (!QuickName(q, last)) {
        p = q;
        goto resolve;
      }
      taken = true;
      from = last.end;
    }
  }
  p = std::max(block, from);
  for (;;) {
    p = FindTagStart(p, end);
    if (end - p < 18 || !QuickName(p, last)) break;
    taken = true;
    from = p = last.end;
  }
resolve:
  lineStart_ = false;
  if (!taken && !InTag) return p;
  if (taken) {
    InTag = last.open;
    if (!InTag) {
      TagName.clear();
      ClearRawTag();
      lastSpace_ = false;
      return p;
    }
    ClearRawTag();
    TagName.assign(last.Name());
    name_ = TagName;
    lead_ = -1;
    lastSpace_ = true;
  }
  // Nothing but a ">" can happen between the last name and p.
  if (std::memchr(from, '>', static_cast<std::size_t>(p - from))) {
    CloseTag();
    lastSpace_ = false;
  } else {
    AddToName(from, p);
  }
  return p;
}

const char* HarvestPass::Scan(const char* lo, const char* p, const char* end, bool last) {
  while (p < end) {
    if (!InComment && Fast()) {
      // Outside a tag or in a named one: nothing happens before the next
      // "<" but a ">" that ends the tag; what the tag collects matters only
      // when a comment inside it makes it take its name again.
      if (attributes_) {
        p = FindTagStart(p, end);
        lineStart_ = false;
        if (p != end && QuickOpen(p, end)) continue;
      } else {
        p = QuickRun(p, end);
      }
      if (p == end) return end;
      if (!attributes_ && OpenNamed(p, end)) continue;
    } else if (!InComment && !TagName.empty()) {
      // A named tag whose attributes are read: its bytes go to them as the
      // preparation would give them, where only runs of spaces differ, and
      // those read as one space.
      if (lineStart_) FeedAttribute(' ');
      lineStart_ = false;
      const char* q = p;
      for (; q < end; ++q) {
        const char c = *q;
        if (c == '<' || c == '>') break;
        if (c == '-') {
          if (end - q < 3 && !last) break;
          if (end - q >= 3 && q[1] == '-' && q[2] == '>') FeedAttribute(' ');
        }
        FeedAttribute(c == '\n' || c == '\r' ? ' ' : c);
      }
      AddToName(p, q);
      if (q == end) return end;
      p = q;
      if (*q == '-') return q;  // a "-->" may be cut
      if (*q == '>') {
        Put('>');
        lastSpace_ = false;
        ++p;
        continue;
      }
      if (QuickOpen(p, end)) continue;
    } else if (!InTag) {
      // In a comment: nothing happens before a "-->" that is no part of a
      // "<!--" ("<!-->" and "<!--->" do not end one).
      lineStart_ = false;
      for (;;) {
        // By its ">": in a comment those are rarer than "-".
        const char* gt = p + 2 < end
                             ? static_cast<const char*>(std::memchr(p + 2, '>', static_cast<std::size_t>(end - p - 2)))
                             : nullptr;
        if (!gt) return last ? end : std::max(p, end - 2);
        if (gt[-1] != '-' || gt[-2] != '-') {
          p = gt - 1;
          continue;
        }
        const char* close = gt - 2;
        if ((close - lo >= 2 && close[-2] == '<' && close[-1] == '!') ||
            (close - lo >= 3 && close[-3] == '<' && close[-2] == '!' && close[-1] == '-')) {
          p = close + 1;
          continue;
        }
        EndComment();
        lastSpace_ = false;
        p = close + 3;
        break;
      }
      continue;
    }
    bool starved = false;
    p = SlowSteps(p, end, last, starved);
    if (starved) return p;
  }
  return p;
}

void HarvestPass::Finish() {
  if (!lineStart_) EndLine();
}

void HarvestPass::CollectTagsFromLine(std::string_view line, bool goesOn) {
  const char* p = line.data();
  Scan(p, p, p + line.size(), true);
  if (!goesOn) BreakLine();
}

namespace {
std::vector<std::string> StartNames(const TagSetup& lists) {
  std::vector<std::string> start;
  for (const auto* list : {&lists.keep, &lists.remove, &lists.empty})
    start.insert(start.end(), list->begin(), list->end());
  return start;
}

std::vector<std::string> ScanText(const FileText& file, const TagSetup& lists, PassObserver& observer,
                                  TagCounts* counts, AttributeCounts* attributes) {
  const std::vector<std::string> start = StartNames(lists);
  observer.StatusText("Total Lines : " + std::to_string(CountLines(file.Text())));
  HarvestPass pass(start, counts, attributes);
  std::string_view rest = file.Text();
  RunLines(
      observer, [&rest](std::string_view& line) { return TakeLine(rest, line); },
      [&](std::string_view line) { pass.CollectTagsFromLine(line); });
  return pass.Found().Names();
}
}  // namespace

std::vector<std::string> CollectTags(const std::string& fileName, const TagSetup& lists, PassObserver& observer) {
  const FileText file(fileName);
  return ScanText(file, lists, observer, nullptr, nullptr);
}

std::vector<std::string> CollectTags(LineReader& reader, const TagSetup& lists, PassObserver& observer,
                                     TagCounts* counts, AttributeCounts* attributes) {
  HarvestPass pass(StartNames(lists), counts, attributes);
  // The pieces of a line go to the pass before its end, so the observer
  // sees lines only.
  const auto next = [&](std::string_view& line) {
    while (reader.Next(line)) {
      if (!reader.LineGoesOn()) return true;
      pass.CollectTagsFromLine(line, true);
    }
    return false;
  };
  RunLines(observer, next, [&](std::string_view line) { pass.CollectTagsFromLine(line); });
  return pass.Found().Names();
}

std::vector<std::string> HarvestStream(const LineReader::Source& read, const TagSetup& lists, TagCounts* counts,
                                       AttributeCounts* attributes) {
  HarvestPass pass(StartNames(lists), counts, attributes);
  // Blocks that stay in the cache; the scan looks back at most three bytes.
  constexpr std::size_t kBlock = 256 * 1024, kBehind = 3;
  std::vector<char> buf(kBlock);
  char* const b = buf.data();
  std::size_t from = 0, end = 0;  // the scan's place and the end of the bytes read
  for (bool last = false; !last;) {
    const std::size_t keep = std::min(from, kBehind);
    std::memmove(b, b + from - keep, end - from + keep);
    end -= from - keep;
    from = keep;
    const std::size_t got = read(b + end, kBlock - end);
    if (got == 0) {
      last = true;
    } else if (const void* nul = std::memchr(b + end, '\0', got)) {
      end = static_cast<std::size_t>(static_cast<const char*>(nul) - b);
      last = true;
    } else {
      end += got;
    }
    from = static_cast<std::size_t>(pass.Scan(b, b + from, b + end, last) - b);
  }
  pass.Finish();
  return pass.Found().Names();
}

std::vector<std::string> CollectTags(const FileText& file, const TagSetup& lists, PassObserver& observer,
                                     TagCounts* counts, AttributeCounts* attributes) {
  return ScanText(file, lists, observer, counts, attributes);
}

}  // namespace ombrix
