#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/strip_files.h"
#include "app/strip_options.h"
#include "app/strip_report.h"
#include "common/tag_lists.h"

namespace ombrix::strip {

// Strips the files `walk` hands out by `setup` as the options ask: each to
// standard output in order, in place (-i), or only to tell which would
// change (--check). Returns the exit status.
int StripFiles(const Options& opt, const TagSetup& setup, FileWalk& walk, Reporter& report);

}  // namespace ombrix::strip
