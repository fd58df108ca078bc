#pragma once

#include <string>

#include "common/pass_observer.h"
#include "common/tag_lists.h"
#include "ui/window.h"

namespace ombrix {

// Shows a pass in the window: its progress on status panel 0 after every
// line, its status text on panel 1, and the window's pending events at every
// yield point, where the stop question can lower the running flag. The pass
// stops at the next line's end once the flag is down.
class WindowObserver final : public PassObserver {
 public:
  // `liveSetup`, when given, is the setup a strip pass is reading: the
  // "&nbsp;" option the user may have changed meanwhile is copied into it at
  // every yield, so it counts from the next line on.
  WindowObserver(Window& window, const bool& running, TagSetup* liveSetup = nullptr)
      : window_(window), running_(running), liveSetup_(liveSetup) {}

  void LineDone(std::size_t linesDone) override { window_.ShowProgress(linesDone); }
  void YieldPoint() override {
    window_.ProcessEvents();
    if (liveSetup_) liveSetup_->removeNbsp = window_.NbspChecked();
  }
  bool StopRequested() override { return !running_; }
  void StatusText(std::string_view text) override { window_.SetStatusText(1, text); }

 private:
  Window& window_;
  const bool& running_;
  TagSetup* liveSetup_;
};

}  // namespace ombrix
