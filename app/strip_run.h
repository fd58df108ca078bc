#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/strip_options.h"
#include "app/strip_report.h"
#include "common/tag_lists.h"

namespace ombrix::strip {

// Strips `files` by `setup` as the options ask: each to standard output in
// order, in place (-i), or only to tell which would change (--check).
// Returns the exit status. `walkedFrom` as ListFiles gives it: a file a
// walk found is converted only as the walk found it.
int StripFiles(const Options& opt, const TagSetup& setup, const std::vector<std::string>& files, Reporter& report,
               const std::vector<std::size_t>& walkedFrom = {});

}  // namespace ombrix::strip
