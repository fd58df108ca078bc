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
  // At the end of both streams: whether the output is not the input.
  bool Changed() const noexcept { return differs_ || ahead_.size() > matched_; }

 private:
  void Feed(std::string_view bytes, bool input);

  std::string ahead_;        // bytes of one stream the other has not reached
  std::size_t matched_ = 0;  // of which the first ones are matched already
  bool inputAhead_ = true;
  bool differs_ = false;
};

}  // namespace ombrix
