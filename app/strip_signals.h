#pragma once

namespace ombrix::strip {

// Makes SIGINT, SIGTERM and SIGHUP remove the helper files the run has made
// before they end the program as they would have, with the signal's
// status. A signal the program was started ignoring (SIGINT in a
// background job) stays ignored.
void CleanUpOnSignals();

}  // namespace ombrix::strip
