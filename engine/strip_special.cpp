// The scan's rarer paths: elements of the Drop list, dropped with all they
// hold, and emptied tags that keep some of their attributes. They read
// prepared lines only, which the pass makes when such names are in use.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "common/text.h"
#include "engine/strip_line.h"

namespace ombrix {

namespace {
bool IsHtmlSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string Folded(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (const char c : name) folded.push_back(AsciiUpper(c));
  return folded;
}

// Elements whose content is text up to their end tag, whatever it holds.
bool IsRawText(std::string_view name) noexcept {
  return name == "SCRIPT" || name == "STYLE" || name == "TEXTAREA" || name == "TITLE";
}

// Elements that never have content or an end tag: dropping one drops the tag.
bool IsVoid(std::string_view name) noexcept {
  static constexpr std::array<std::string_view, 14> kVoid = {
      "AREA", "BASE", "BR", "COL", "EMBED", "HR", "IMG", "INPUT", "LINK", "META", "PARAM", "SOURCE", "TRACK", "WBR"};
  return std::find(kVoid.begin(), kVoid.end(), name) != kVoid.end();
}

// Whether `name` (in capitals) stands at p + k in any case, ended as a tag's
// name is: by whitespace, "/", ">" or the line's end.
bool NameAt(const char* p, std::size_t k, std::size_t len, std::string_view name) noexcept {
  if (k + name.size() > len) return false;
  for (std::size_t n = 0; n < name.size(); ++n)
    if (AsciiUpper(p[k + n]) != name[n]) return false;
  const char after = p[k + name.size()];  // the padding when at the line's end
  return IsHtmlSpace(after) || after == '/' || after == '>';
}

std::size_t Find(const char* p, std::size_t i, std::size_t len, std::string_view what) noexcept {
  const std::string_view text(p, len);
  const std::size_t at = text.find(what, i);
  return at == std::string_view::npos ? len : at;
}
}  // namespace

void LineFilter::AddSpecialNames(const TagSetup& setup) {
  for (const auto& name : setup.drop) names_.Add(name, TagLookup::kDrop);
  for (const auto& [tag, attributes] : setup.keepAttributes) {
    names_.Add(tag, TagLookup::kAttributes);
    std::vector<std::string> folded;
    for (const auto& a : attributes) folded.push_back(Folded(a));
    keptAttributes_.emplace_back(Folded(tag), std::move(folded));
  }
  special_ = !setup.drop.empty() || !keptAttributes_.empty();
}

std::string LineFilter::OpenElement() const {
  if (!state.dropping) return {};
  return "<" + drop_.name + "> opened at line " + std::to_string(drop_.line) + " is never closed";
}

std::size_t LineFilter::StartSpecial(const char* p, std::size_t i, std::size_t nameEnd, ScanState& s, char*& w,
                                     std::uint8_t& lists) {
  std::string name;
  for (std::size_t k = i + 1; k < nameEnd; ++k)
    if (p[k] != '/') name.push_back(AsciiUpper(p[k]));
  const bool endTag = p[i + 1] == '/';
  if (lists & TagLookup::kDrop) {
    // An end tag without its element, or an element that holds nothing,
    // goes as a removed tag does.
    if (endTag || IsVoid(name)) {
      lists = TagLookup::kRemove;
      return 0;
    }
    drop_ = Drop{};
    drop_.raw = IsRawText(name);
    drop_.name = std::move(name);
    drop_.depth = 1;
    drop_.line = lines_;
    s.dropping = true;
    return i + 1;
  }
  // A removed tag goes whole, and an end tag has no attributes to keep.
  if ((lists & TagLookup::kRemove) || !(lists & TagLookup::kEmpty) || endTag) return 0;
  const auto kept = std::find_if(keptAttributes_.begin(), keptAttributes_.end(),
                                 [&](const auto& entry) { return entry.first == name; });
  if (kept == keptAttributes_.end()) return 0;
  // The head is the name as HTML reads it; what follows is attributes.
  std::size_t k = i + 1;
  while (!IsHtmlSpace(p[k]) && p[k] != '/' && p[k] != '>') ++k;
  std::memcpy(w, p + i, k - i);
  w += k - i;
  attributes_ = Attributes{};
  attributes_.keep = &kept->second;
  s.inAttributes = s.emptyingTag = true;
  return k;
}

std::size_t LineFilter::ScanDrop(const char* p, std::size_t i, std::size_t len, ScanState& s) {
  Drop& d = drop_;
  while (i < len) {
    switch (d.phase) {
      case Drop::Phase::InTag: {
        // Quotes mean nothing here either: the first ">" ends the tag.
        const void* gt = std::memchr(p + i, '>', len - i);
        if (!gt) return len;
        i = static_cast<std::size_t>(static_cast<const char*>(gt) - p) + 1;
        if (d.ending) {
          s.dropping = false;
          return i;
        }
        d.phase = Drop::Phase::Content;
        break;
      }
      case Drop::Phase::InComment: {
        const std::size_t end = Find(p, i, len, "-->");
        if (end == len) return len;
        i = end + 3;
        d.phase = Drop::Phase::Content;
        break;
      }
      case Drop::Phase::Content: {
        const std::size_t lt = Find(p, i, len, "<");
        if (lt == len) return len;
        i = lt + 1;
        const bool endTag = p[i] == '/';
        if (d.raw) {
          // Raw text ends at the first end tag of its name, whatever it says.
          if (endTag && NameAt(p, i + 1, len, d.name)) {
            d.ending = true;
            d.phase = Drop::Phase::InTag;
            i += 1 + d.name.size();
          }
        } else if (p[i] == '!' && p[i + 1] == '-' && p[i + 2] == '-') {
          d.phase = Drop::Phase::InComment;
          i += 3;
        } else if (NameAt(p, i + endTag, len, d.name)) {
          // Elements of the same name nest: count them.
          if (!endTag)
            ++d.depth;
          else if (--d.depth == 0)
            d.ending = true;
          d.phase = Drop::Phase::InTag;
          i += endTag + d.name.size();
        }
        break;
      }
    }
  }
  return len;
}

void LineFilter::EndAttributeName(char*& w) {
  Attributes& a = attributes_;
  const std::string folded = Folded(a.name);
  // The first of repeated attributes counts, as in a browser.
  a.kept = std::find(a.keep->begin(), a.keep->end(), folded) != a.keep->end() &&
           std::find(a.written.begin(), a.written.end(), folded) == a.written.end();
  if (a.kept) {
    a.written.push_back(folded);
    *w++ = ' ';
    std::memcpy(w, a.name.data(), a.name.size());
    w += a.name.size();
  }
  a.phase = Attributes::Phase::AfterName;
}

std::size_t LineFilter::ScanAttributes(const char* p, std::size_t i, std::size_t len, ScanState& s, char*& w) {
  using Phase = Attributes::Phase;
  Attributes& a = attributes_;
  for (; i < len; ++i) {
    const char c = p[i];
    switch (a.phase) {
      case Phase::InName:
        if (!IsHtmlSpace(c) && c != '/' && c != '>' && c != '=') {
          a.name.push_back(c);
          continue;
        }
        EndAttributeName(w);
        [[fallthrough]];
      case Phase::BeforeName:
      case Phase::AfterName:
        if (IsHtmlSpace(c)) continue;
        if (c == '>') break;
        if (c == '/') {
          // Only a "/" right in front of the ">" makes the tag self-closing.
          if (p[i + 1] == '>') {
            *w++ = ' ';
            *w++ = '/';
          }
          a.phase = Phase::BeforeName;
          continue;
        }
        if (c == '=' && a.phase == Phase::AfterName) {
          a.phase = Phase::BeforeValue;
          continue;
        }
        a.name.assign(1, c);
        a.phase = Phase::InName;
        continue;
      case Phase::BeforeValue:
        if (IsHtmlSpace(c)) continue;
        if (c == '>') break;
        if (a.kept) {
          *w++ = '=';
          *w++ = c;
        }
        if (c == '"' || c == '\'') {
          a.quote = c;
          a.phase = Phase::InQuoted;
        } else {
          a.phase = Phase::InUnquoted;
        }
        continue;
      case Phase::InQuoted:
        if (a.kept && c != '\r' && c != '\n') *w++ = c;
        if (c == a.quote) a.phase = Phase::BeforeName;
        continue;
      case Phase::InUnquoted:
        if (IsHtmlSpace(c)) {
          a.phase = Phase::BeforeName;
          continue;
        }
        if (c == '>') break;
        if (a.kept) *w++ = c;
        continue;
    }
    // The ">" that ends the tag.
    s.inAttributes = s.emptyingTag = false;
    return i;
  }
  // A line break outside a quoted value separates as a space does. The end
  // of a piece is none: a name or value cut there goes on in the next.
  if (!midLine_) {
    if (a.phase == Phase::InName) EndAttributeName(w);
    if (a.phase == Phase::InUnquoted) a.phase = Phase::BeforeName;
  }
  return len;
}

}  // namespace ombrix
