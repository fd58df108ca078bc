#pragma once

#include <optional>
#include <string>

#include "common/tag_lists.h"
#include "setup/setup_search.h"

namespace ombrix {

// The default tag setup "ombrix.tag", loaded at start-up: the first found in
// the user's configuration folder, in the system's, or, for a program run
// from its build tree, beside its executable (never in the current folder)
// (FindDefaultSetupFile). The window and the command-line tool both start
// from it.

// The folder of the running executable with a trailing "/"; empty when the
// system cannot tell.
std::string ProgramFolder();
// ProgramFolder() when the program runs from the folder it was built in,
// else empty: an installed program never looks beside itself (/usr/bin).
std::string BuildTreeFolder();

// Loads the first default setup that exists for a program in
// `programFolder` (empty: none) under `env`; nothing when there is none.
std::optional<TagSetup> LoadDefaultSetup(const std::string& programFolder, const EnvironmentReader& env);
// The running program's, in the process environment.
std::optional<TagSetup> LoadDefaultSetup();

}  // namespace ombrix
