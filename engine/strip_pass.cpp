#include "engine/strip_pass.h"

#include <cstring>

#include "engine/line_preparation.h"

namespace ombrix {

StripPass::StripPass(const TagSet& removeSet, std::vector<std::string> emptyNames)
    : emptyNames_(std::move(emptyNames)), filter_(removeSet, emptyNames_) {}

void RemoveNbsp(std::string& text) {
  std::size_t at = text.find('&');
  if (at == std::string::npos) return;
  std::size_t w = at;
  for (std::size_t r = at; r < text.size();) {
    if (text[r] == '&' && r + 6 <= text.size() && (text[r + 1] | 0x20) == 'n' && (text[r + 2] | 0x20) == 'b' &&
        (text[r + 3] | 0x20) == 's' && (text[r + 4] | 0x20) == 'p' && text[r + 5] == ';') {
      r += 6;
    } else {
      text[w++] = text[r++];
    }
  }
  text.resize(w);
}

void DeleteSpacesBeforeGt(std::string_view text, std::string& out) {
  out.clear();
  std::size_t spaces = 0;  // a run of spaces not yet written
  for (const char c : text) {
    if (c == ' ') {
      ++spaces;
      continue;
    }
    if (c != '>') out.append(spaces, ' ');
    spaces = 0;
    out.push_back(c);
  }
  out.append(spaces, ' ');
}

bool StripPass::Feed(std::string_view line, bool removeNbsp, std::string_view& out) {
  const std::string_view prepared = PrepareLine(line, prepared_);
  filtered_.clear();
  filter_.StripLine(prepared, filtered_);
  if (removeNbsp) RemoveNbsp(filtered_);
  if (pending_.empty())
    pending_.swap(filtered_);
  else
    pending_ += filtered_;
  if (filter_.state.emptyingTag || pending_.empty()) return false;
  DeleteSpacesBeforeGt(pending_, output_);
  pending_.clear();
  if (output_ == " " || output_ == "  ") return false;
  out = output_;
  return true;
}

}  // namespace ombrix
