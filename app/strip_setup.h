#pragma once

#include "app/strip_options.h"
#include "app/strip_report.h"
#include "common/tag_lists.h"

namespace ombrix::strip {

// Builds the three lists as the options ask, in a fixed order whatever the
// order of the options: the setup file (or the default setup), the harvest
// (which empties the lists first, as the window's "&From HTML File" does,
// and prints the names it finds), then --remove and --empty; then
// --save-setup writes them. Returns false after reporting a failure.
bool BuildTagSetup(const Options& opt, TagSetup& setup, Reporter& report);

}  // namespace ombrix::strip
