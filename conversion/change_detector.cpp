#include "conversion/change_detector.h"

#include <algorithm>
#include <cstring>

namespace ombrix {

void ChangeDetector::Feed(std::string_view bytes, bool input) {
  if (differs_ || bytes.empty()) return;
  if (input) lastInput_ = bytes.back();
  if (matched_ == ahead_.size() || input == inputAhead_) {
    if (matched_ == ahead_.size()) {
      ahead_.clear();
      matched_ = 0;
      inputAhead_ = input;
    }
    ahead_.append(bytes);
    return;
  }
  const std::size_t n = std::min(bytes.size(), ahead_.size() - matched_);
  if (std::memcmp(ahead_.data() + matched_, bytes.data(), n) != 0) {
    differs_ = true;
    ahead_ = std::string();
    return;
  }
  matched_ += n;
  bytes.remove_prefix(n);
  // Matched bytes are dropped once they are half the buffer, so it never
  // grows beyond twice the lead.
  if (matched_ > ahead_.size() / 2) {
    ahead_.erase(0, matched_);
    matched_ = 0;
  }
  if (!bytes.empty()) Feed(bytes, input);
}

}  // namespace ombrix
