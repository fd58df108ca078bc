#include "harvest/collect_tags.h"

#include <cstring>

#include "common/file_io.h"
#include "common/text.h"
#include "engine/line_preparation.h"

namespace ombrix {

void HarvestPass::TakeName() {
  TagName.clear();
  for (const char c : RawTag)
    if (c != ' ' && c != '/' && c != '>') TagName.push_back(AsciiUpper(c));
  tagSet_.Add(TagName);
}

void HarvestPass::CollectTagsFromLine(std::string_view line) {
  // A tag or comment still open goes on after a space, so a line break ends
  // a tag name. Three spaces after the line let the look-ahead read past its
  // end; the string's closing NUL stands for "beyond" and matches nothing.
  line_.clear();
  if (InTag || InComment) line_.push_back(' ');
  line_.append(line);
  const std::size_t end = line_.size();
  line_.append("   ");
  const char* b = line_.data();

  for (std::size_t k = 0; k < end; ++k) {
    if (!InTag) {
      // Outside a tag nothing happens but at a "<" or, in a comment, just
      // before a "-->"; skip straight there.
      if (!InComment) {
        const void* lt = std::memchr(b + k, '<', end - k);
        if (!lt) return;
        k = static_cast<std::size_t>(static_cast<const char*>(lt) - b);
      } else {
        const auto close = std::string_view(b, end + 3).find("-->", k + 1);
        if (close == std::string_view::npos) return;
        k = close - 1;
      }
    }
    if (b[k] == '<' && !InComment) {
      if (b[k + 1] == '!' && b[k + 2] == '-') {
        InComment = true;
        TagName.clear();
      } else {
        InTag = true;
        TagName.clear();
        RawTag.clear();
      }
      ++k;  // the "<" itself is never collected
    }
    if (InComment && b[k + 1] == '-' && b[k + 2] == '-' && b[k + 3] == '>') {
      tagSet_.Add("<!--");
      InComment = false;
    }
    if (InTag) {
      const char c = b[k];
      RawTag.push_back(c);
      if ((c == ' ' || c == '>' || RawTag == "<--") && TagName.empty()) TakeName();
      if (c == '>') {
        TagName.clear();
        RawTag.clear();
        InTag = false;
      }
    }
  }
}

void CollectTags(Window& window, PassFields fields, const std::string& fileName) {
  fields.tagSet.Clear();
  for (const TagList list : {TagList::Keep, TagList::Remove, TagList::Empty})
    for (const auto& name : window.ListItems(list)) fields.tagSet.Add(name);

  fields.running = true;
  try {
    const std::vector<std::string> lines = ReadFileLines(fileName, /*nulEndsText=*/true);
    window.SetStatusText(1, "Total Lines : " + std::to_string(lines.size()));
    HarvestPass pass(fields.tagSet);
    std::string scratch;
    for (std::size_t n = 0; n < lines.size();) {
      pass.CollectTagsFromLine(PrepareLine(lines[n], scratch));
      // The flag changes only in the yield, so a stop given there lets the
      // next line be scanned and ends the harvest after it.
      if (!fields.running) break;
      ++n;
      if (n % 100 == 0) window.ProcessEvents();
      window.ShowProgress(n);
    }
    window.ClearList(TagList::Keep);
    for (const auto& name : fields.tagSet.Names()) window.AddListItem(TagList::Keep, name);
  } catch (...) {
    fields.running = false;
    throw;
  }
  fields.running = false;
}

}  // namespace ombrix
