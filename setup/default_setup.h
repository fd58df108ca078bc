#pragma once

#include <optional>
#include <string>

#include "common/tag_lists.h"
#include "setup/setup_search.h"

namespace ombrix {

// The default tag setup "ombrix.tag", loaded at start-up: the first found
// beside the program's own executable (never in the current folder), in the
// user's configuration folder or in the system's (FindDefaultSetupFile). The
// window and the command-line tool both start from it.

// The folder of the running executable with a trailing "/"; empty when the
// system cannot tell.
std::string ProgramFolder();

// Loads the first default setup that exists for a program in
// `programFolder` under `env`; nothing when there is none.
std::optional<TagSetup> LoadDefaultSetup(const std::string& programFolder, const EnvironmentReader& env);
// The running program's, in the process environment.
std::optional<TagSetup> LoadDefaultSetup();

}  // namespace ombrix
