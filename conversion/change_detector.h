#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrix {

// Tells whether a pass's output is byte for byte its input, fed both streams
// as they come. It holds only the bytes by which one stream is ahead of the
// other, so a file of any size is compared in bounded memory.
class ChangeDetector {
 public:
  void Input(std::string_view bytes) { Feed(bytes, true); }
  void Output(std::string_view bytes) { Feed(bytes, false); }

  // True from the first byte that differs on.
  bool Differs() const noexcept { return differs_; }
  // The output bytes the input has not reached yet, while none differs.
  std::string_view OutputAhead() const noexcept {
    return differs_ || inputAhead_ ? std::string_view() : std::string_view(ahead_).substr(matched_);
  }
  // At the end of both streams: whether the output is not the input. A line
  // break the output adds after an input's unended last line is no change:
  // the strip would otherwise rewrite every such page it leaves as it is.
  bool Changed() const noexcept { return differs_ || (ahead_.size() > matched_ && !OnlyBreakAdded()); }

 private:
  void Feed(std::string_view bytes, bool input);
  bool OnlyBreakAdded() const noexcept {
    const std::string_view rest = std::string_view(ahead_).substr(matched_);
    return !inputAhead_ && lastInput_ != '\n' && lastInput_ != '\r' && (rest == "\n" || rest == "\r\n");
  }

  std::string ahead_;        // bytes of one stream the other has not reached
  std::size_t matched_ = 0;  // of which the first ones are matched already
  bool inputAhead_ = true;
  bool differs_ = false;
  char lastInput_ = '\n';  // the input's last byte; none counts as a break
};

}  // namespace ombrix
