#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/strip_options.h"
#include "app/strip_report.h"

namespace ombrix::strip {

// The files a run works on, in order: each operand as it stands, and with
// -r, in place of a folder, the files below it that a walk takes, in order
// of their names. A symbolic link met on the way is not followed, so a walk
// never reaches a file outside its folder. A folder that cannot be read is
// reported and makes `failed` true. Given `walkedFrom`, it gets for each
// file 0 for an operand and, for a file the walk found, the length of the
// operand it was found under: later steps follow no link below that.
std::vector<std::string> ListFiles(const Options& opt, Reporter& report, bool& failed,
                                   std::vector<std::size_t>* walkedFrom = nullptr);

// Whether a walk takes a file of this name (without folder): one whose name
// matches one of `includes`, or with none, one whose extension is .html,
// .htm, .shtml or .shtm in any case; never a backup nor a helper file left
// by a conversion that was cut short (".ombrix-NAME.PID-N"; a page that
// merely starts with ".ombrix-" is taken like any other).
bool WalkTakes(std::string_view name, const std::vector<std::string>& includes);

}  // namespace ombrix::strip
