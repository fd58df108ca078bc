/*
 * A slow reference of the strip. Reference::Line filters one padded, 1-based line at a time, and
 * ScanState together with its own fields keeps whatever a tag, comment, dropped element or
 * attribute list leaves open at the line's end. Its output is Marked, so the bytes of kept
 * attributes and their tag head pass through RemoveNbsp and Clean unchanged. ReferenceStripPass
 * prepares each line, filters it, optionally removes "&nbsp;", and holds text back while an
 * emptied tag is still open.
 */
#include "support/reference_strip.h"

#include "common/text.h"

namespace ombrix::test {

namespace {
// Compares without regard to case, so list entries match names written in any case.
bool InList(const std::vector<std::string>& list, const std::string& text) {
  for (const auto& e : list)
    if (SameText(e, text)) return true;
  return false;
}

std::string Upper(std::string s) {
  for (char& c : s) c = AsciiUpper(c);
  return s;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Replaces every match of `from` left to right, not searching inserted text.
std::string ReplaceAll(const std::string& s, const std::string& from, const std::string& to, bool ignoreCase) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (i + from.size() <= s.size() &&
        (ignoreCase ? SameText(s.substr(i, from.size()), from) : s.compare(i, from.size(), from) == 0)) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

// Filtered text with a mark on every byte of a kept attribute (and the head
// it stands in), which the cleaning and the "&nbsp;" removal never touch.
struct Marked {
  std::string text;
  std::vector<bool> kept;

  void Add(char c, bool mark = false) {
    text += c;
    kept.push_back(mark);
  }
  void Add(const std::string& s, bool mark) {
    for (char c : s) Add(c, mark);
  }
  void Append(const Marked& m) {
    text += m.text;
    kept.insert(kept.end(), m.kept.begin(), m.kept.end());
  }
  void Clear() {
    text.clear();
    kept.clear();
  }
};

class Reference {
 public:
  explicit Reference(const TagSetup& setup) : setup_(setup) {}

  Marked Line(const std::string& line);
  ScanState s;
  std::size_t lines = 0;
  std::string OpenElement() const {
    return s.dropping ? "<" + dropName_ + "> opened at line " + std::to_string(dropLine_) + " is never closed" : "";
  }

 private:
  // True when the upper-case name stands at k, in any case, and is followed by a space, "/" or
  // ">". For "<div class" and DIV, k=2 reads "div" and then the space. The padding keeps P_[k +
  // name.size()] readable.
  bool NameAt(std::size_t k, const std::string& name) const {
    if (k + name.size() - 1 > L_) return false;
    if (Upper(P_.substr(k, name.size())) != name) return false;
    const char after = P_[k + name.size()];
    return IsSpace(after) || after == '/' || after == '>';
  }
  std::size_t Drop(std::size_t i);
  std::size_t Attributes(std::size_t i);
  void EndName();

  const TagSetup& setup_;
  std::string P_;
  std::size_t L_ = 0;
  Marked out_;
  // The element being dropped.
  enum { kInTag, kContent, kInComment } dropPhase_ = kInTag;
  std::string dropName_;
  bool raw_ = false, ending_ = false;
  // Nesting of same-name elements: in "<div><div></div></div>" it goes 1, 2, 1, 0, and only the
  // end tag that reaches 0 ends the drop.
  int depth_ = 0;
  std::size_t dropLine_ = 0;
  // The attributes being read.
  enum { kBeforeName, kInName, kAfterName, kBeforeValue, kInQuoted, kInUnquoted } attrPhase_ = kBeforeName;
  std::vector<std::string> keep_, written_;
  std::string name_;
  char quote_ = 0;
  bool kept_ = false;
};

// Returns the position after the ">" that ends the dropped element, or L_ + 1 when the line runs
// out first, with the phase kept for the next line.
std::size_t Reference::Drop(std::size_t i) {
  while (i <= L_) {
    if (dropPhase_ == kInTag) {
      if (P_[i++] != '>') continue;
      if (ending_) {
        s.dropping = false;
        return i;
      }
      dropPhase_ = kContent;
    } else if (dropPhase_ == kInComment) {
      if (i + 2 <= L_ && P_.compare(i, 3, "-->") == 0) {
        i += 3;
        dropPhase_ = kContent;
      } else {
        ++i;
      }
    } else if (P_[i] != '<') {
      ++i;
    } else if (raw_) {
      if (P_[i + 1] == '/' && NameAt(i + 2, dropName_)) {
        ending_ = true;
        dropPhase_ = kInTag;
        i += 2 + dropName_.size();
      } else {
        ++i;
      }
    } else if (P_.compare(i, 4, "<!--") == 0) {
      dropPhase_ = kInComment;
      i += 4;
    } else {
      const std::size_t endTag = P_[i + 1] == '/' ? 1 : 0;
      if (NameAt(i + 1 + endTag, dropName_)) {
        depth_ += endTag ? -1 : 1;
        ending_ = depth_ == 0;
        dropPhase_ = kInTag;
        i += 1 + endTag + dropName_.size();
      } else {
        ++i;
      }
    }
  }
  return i;
}

// An attribute is written only if it is on the keep list and not yet written in this tag, so a
// repeated attribute keeps its first copy.
void Reference::EndName() {
  const std::string folded = Upper(name_);
  kept_ = InList(keep_, folded) && !InList(written_, folded);
  if (kept_) {
    written_.push_back(folded);
    out_.Add(" " + name_, true);
  }
  attrPhase_ = kAfterName;
}

// Runs the attribute state machine from i and returns the position after the tag's ">", or L_ + 1
// with the phase kept when the line ends first.
std::size_t Reference::Attributes(std::size_t i) {
  for (; i <= L_; ++i) {
    const char c = P_[i];
    if (attrPhase_ == kInName) {
      if (!IsSpace(c) && c != '/' && c != '>' && c != '=') {
        name_ += c;
        continue;
      }
      EndName();
    }
    if (attrPhase_ == kBeforeName || attrPhase_ == kAfterName) {
      if (IsSpace(c)) continue;
      if (c == '/') {
        // Only a "/" right before ">" survives, as " /"; any other slash is dropped.
        if (P_[i + 1] == '>') out_.Add(" /", true);
        attrPhase_ = kBeforeName;
        continue;
      }
      // "=" counts as a value sign only after a name; elsewhere it starts a name like any other
      // character.
      if (c == '=' && attrPhase_ == kAfterName) {
        attrPhase_ = kBeforeValue;
        continue;
      }
      if (c != '>') {
        name_.assign(1, c);
        attrPhase_ = kInName;
        continue;
      }
    } else if (attrPhase_ == kBeforeValue) {
      if (IsSpace(c)) continue;
      if (c != '>') {
        // Writes "=" with the opening quote or with the first character of an unquoted value.
        if (kept_) out_.Add(std::string("=") + c, true);
        quote_ = c;
        attrPhase_ = (c == '"' || c == '\'') ? kInQuoted : kInUnquoted;
        continue;
      }
    } else if (attrPhase_ == kInQuoted) {
      if (kept_ && c != '\r' && c != '\n') out_.Add(c, true);
      if (c == quote_) attrPhase_ = kBeforeName;
      continue;
    } else if (attrPhase_ == kInUnquoted) {
      if (IsSpace(c)) {
        attrPhase_ = kBeforeName;
        continue;
      }
      if (c != '>') {
        if (kept_) out_.Add(c, true);
        continue;
      }
    }
    // c is the ">" that ends the tag.
    out_.Add('>');
    s.inAttributes = s.emptyingTag = false;
    return i + 1;
  }
  // A line end closes a name or an unquoted value, as whitespace would.
  if (attrPhase_ == kInName) EndName();
  if (attrPhase_ == kInUnquoted) attrPhase_ = kBeforeName;
  return i;
}

Marked Reference::Line(const std::string& line) {
  ++lines;
  P_ = " " + line + std::string(10, ' ');  // P[1] is the first character
  L_ = line.size();
  out_.Clear();
  std::string frontSlash, backSlash, tagName;  // the name read last; its value between lines does not matter
  std::size_t i = 1;
  // Whatever the line before left open resumes first: a dropped element, then an attribute list.
  if (s.dropping) i = Drop(i);
  if (s.inAttributes) i = Attributes(i);
  while (i <= L_) {
    // A tag carried over from the line before ends at its first ">": no "<"
    // before it starts anything.
    if (P_[i] == '<' && !s.inComment && !s.skippingTag && !s.emptyingTag) {
      if (P_[i + 1] == '!' && P_[i + 2] == '-' && P_[i + 3] == '-') {
        // Comments are removed only when "<!--" is on the remove list; otherwise their text passes
        // through.
        if (InList(setup_.remove, "<!--")) s.inComment = true;
      } else {
        tagName.clear();
        frontSlash.clear();
        backSlash.clear();
        // The name runs to a space or ">"; a slash before it goes to frontSlash and any slash
        // after it to backSlash, so "<br/>" gives "br" and "/".
        for (std::size_t j = i + 1; P_[j] != ' ' && P_[j] != '>'; ++j) {
          if (P_[j] != '/')
            tagName += P_[j];
          else if (tagName.empty())
            frontSlash.assign(1, '/');
          else
            backSlash.assign(1, '/');
        }
        const std::string folded = Upper(tagName);
        const bool endTag = P_[i + 1] == '/';
        bool removed = InList(setup_.remove, tagName);
        if (InList(setup_.drop, tagName)) {
          static const std::vector<std::string> kVoid = {"AREA",  "BASE", "BR",   "COL",   "EMBED",  "HR",    "IMG",
                                                         "INPUT", "LINK", "META", "PARAM", "SOURCE", "TRACK", "WBR"};
          // End tags of the drop list and void elements have no content to drop, so they are
          // removed like tags on the remove list.
          if (endTag || InList(kVoid, folded)) {
            removed = true;
          } else {
            s.dropping = true;
            dropName_ = folded;
            raw_ = folded == "SCRIPT" || folded == "STYLE" || folded == "TEXTAREA" || folded == "TITLE";
            ending_ = false;
            depth_ = 1;
            dropPhase_ = kInTag;
            dropLine_ = lines;
            i = Drop(i + 1);
            continue;
          }
        }
        const bool emptied = InList(setup_.empty, tagName);
        const std::vector<std::string>* keep = nullptr;
        // There is no break: the last matching entry wins.
        for (const auto& [tag, attributes] : setup_.keepAttributes)
          if (SameText(tag, tagName)) keep = &attributes;
        if (!removed && emptied && !endTag && keep) {
          std::size_t k = i + 1;
          while (!IsSpace(P_[k]) && P_[k] != '/' && P_[k] != '>') ++k;
          // The head "<name" is marked kept, so the cleaning leaves it as written.
          out_.Add(P_.substr(i, k - i), true);
          keep_.clear();
          for (const auto& a : *keep) keep_.push_back(Upper(a));
          written_.clear();
          attrPhase_ = kBeforeName;
          s.inAttributes = s.emptyingTag = true;
          i = Attributes(k);
          continue;
        }
        if (removed) {
          s.skippingTag = true;
        } else if (emptied) {
          s.emptyingTag = true;
          // For "<p class=x>" this writes "<p "; the ">" is copied further down, and Clean then
          // turns "<p >" into "<p>".
          out_.Add("<" + frontSlash + tagName + backSlash + " ", false);
        }
      }
    }
    // Both loops stop at ">" or after the line's last character; without a ">" the flag carries
    // the tag into the next line.
    if (s.emptyingTag) {
      while (P_[i] != '>' && i < L_ + 1) ++i;
      if (P_[i] == '>') s.emptyingTag = false;
    }
    if (s.skippingTag) {
      while (P_[i] != '>' && i < L_ + 1) ++i;
      if (P_[i] == '>') {
        s.skippingTag = false;
        ++i;  // the next position is scanned from the tag start on
        continue;
      }
    }
    // The character at i is skipped together with the marker; ReferencePrepareLine puts a space in
    // front of every "-->".
    if (s.inComment && P_[i + 1] == '-' && P_[i + 2] == '-' && P_[i + 3] == '>') {
      s.inComment = false;
      i += 4;
      continue;
    }
    // Line breaks, and any text inside a removed comment, are never copied.
    if (!s.inComment && P_[i] != '\n' && P_[i] != '\r') out_.Add(P_[i]);
    ++i;
  }
  return out_;
}

// Removes every "&nbsp;" in any case, left to right, but none in a kept attribute.
Marked RemoveNbsp(const Marked& m) {
  Marked out;
  for (std::size_t i = 0; i < m.text.size();) {
    bool match = i + 6 <= m.text.size() && SameText(m.text.substr(i, 6), "&nbsp;");
    for (std::size_t k = i; match && k < i + 6; ++k) match = !m.kept[k];
    if (match) {
      i += 6;
    } else {
      out.Add(m.text[i], m.kept[i]);
      ++i;
    }
  }
  return out;
}

// Cleans a pending text: spaces brought together shrink to one, then every
// space in front of a ">" goes; kept attributes are left as they are.
std::string Clean(const Marked& m) {
  Marked shrunk;
  for (std::size_t k = 0; k < m.text.size(); ++k) {
    if (m.text[k] == ' ' && !m.kept[k] && !shrunk.text.empty() && shrunk.text.back() == ' ') continue;
    shrunk.Add(m.text[k], m.kept[k]);
  }
  Marked cleaned;
  for (std::size_t k = 0; k < shrunk.text.size(); ++k) {
    if (shrunk.text[k] == '>' && !shrunk.kept[k])
      while (!cleaned.text.empty() && cleaned.text.back() == ' ' && !cleaned.kept.back()) {
        cleaned.text.pop_back();
        cleaned.kept.pop_back();
      }
    cleaned.Add(shrunk.text[k], shrunk.kept[k]);
  }
  return cleaned.text;
}
}  // namespace

// Pads each comment marker with a space, then collapses every run of spaces to one, values
// included: "a   b" becomes "a b".
std::string ReferencePrepareLine(std::string line) {
  line = ReplaceAll(line, "<!--", "<!-- ", false);
  line = ReplaceAll(line, "-->", " -->", false);
  for (std::size_t at; (at = line.find("  ")) != std::string::npos;) line.erase(at, 1);
  return line;
}

std::vector<std::string> ReferenceStripPass(const std::vector<std::string>& lines, const TagSetup& setup,
                                            std::string* openElement) {
  Reference filter(setup);
  std::vector<std::string> out;
  Marked pending;
  // A cleaned text of one or two spaces is not written as a line.
  auto write = [&] {
    const std::string text = Clean(pending);
    if (text != " " && text != "  ") out.push_back(text);
    pending.Clear();
  };
  for (const auto& line : lines) {
    Marked text = filter.Line(ReferencePrepareLine(line));
    if (setup.removeNbsp) text = RemoveNbsp(text);
    pending.Append(text);
    // While an emptied tag stays open across lines, its text piles up in pending; a line whose
    // text filters to nothing writes no line.
    if (!filter.s.emptyingTag && !pending.text.empty()) write();
  }
  // An emptied tag still open at the end is written like any other line.
  if (!pending.text.empty()) write();
  if (openElement) *openElement = filter.OpenElement();
  return out;
}

// Builds a default TagSetup that sets only remove, empty and removeNbsp.
std::vector<std::string> ReferenceStripPass(const std::vector<std::string>& lines,
                                            const std::vector<std::string>& removeList,
                                            const std::vector<std::string>& emptyList, bool nbsp) {
  TagSetup setup;
  setup.remove = removeList;
  setup.empty = emptyList;
  setup.removeNbsp = nbsp;
  return ReferenceStripPass(lines, setup);
}

}  // namespace ombrix::test
