#include "engine/strip_pass.h"

#include <algorithm>
#include <cstring>

#include "common/byte_scan.h"

namespace ombrix {

StripPass::StripPass(const TagSet& removeSet, const std::vector<std::string>& emptyNames)
    : filter_(removeSet, emptyNames) {}

char* StripPass::PendingRoom(std::size_t more) {
  if (pendingSize_ + more > pendingCapacity_) {
    const std::size_t capacity = std::max(pendingSize_ + more, 2 * pendingCapacity_);
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (pendingSize_ != 0) std::memcpy(grown.get(), pending_.get(), pendingSize_);
    pending_ = std::move(grown);
    pendingCapacity_ = capacity;
  }
  return pending_.get();
}

bool StripPass::Feed(std::string_view line, bool removeNbsp, std::string_view& out) {
  if (emitted_) {
    pendingSize_ = 0;
    emitted_ = false;
  }
  // The filter reads the line with room around it for its look-ahead and
  // look-behind, and prepares it on the way.
  const std::size_t len = line.size();
  char* const padded = line_.Room(LineFilter::kLead + len + LineFilter::kPadding + kScanSlack) + LineFilter::kLead;
  std::memset(padded - LineFilter::kLead, 0, LineFilter::kLead);
  if (len != 0) std::memcpy(padded, line.data(), len);
  std::memset(padded + len, ' ', LineFilter::kPadding + kScanSlack);
  // It writes onto the end of the pending text and cleans it there.
  char* const pending = PendingRoom(LineFilter::Room(len));
  PendingWriter writer{pending + pendingSize_, pending, pending + pendingSize_, removeNbsp};
  filter_.StripDocumentLine(padded, len, writer);
  pendingSize_ = static_cast<std::size_t>(writer.w - pending);
  if (filter_.state.emptyingTag) return false;
  return EmitPending(out);
}

bool StripPass::Finish(std::string_view& out) {
  if (emitted_) {
    pendingSize_ = 0;
    emitted_ = false;
  }
  return EmitPending(out);
}

bool StripPass::EmitPending(std::string_view& out) {
  if (pendingSize_ == 0) return false;
  emitted_ = true;  // the pending text is consumed either way
  const std::string_view text(pending_.get(), pendingSize_);
  // A text of one or two spaces is as blank as an empty one.
  if (text.size() <= 2 && text.find_first_not_of(' ') == std::string_view::npos) return false;
  out = text;
  return true;
}

}  // namespace ombrix
