#include "app/strip_signals.h"

#include <csignal>

#include "common/temp_files.h"

namespace ombrix::strip {

namespace {
// A closed pipe (`... | head`) and a file size limit end the program as
// SIGTERM does: without helper files left behind.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

extern "C" void EndOnSignal(int signal) {
  RemoveTemporaryFiles();
  // The handler was reset on entry, and the signal is held until it
  // returns: then it ends the program as it would have.
  std::raise(signal);
}
}  // namespace

void CleanUpOnSignals() {
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  // One cleanup at a time: the others wait until it has ended the program.
  for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kSignals) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace ombrix::strip
