#pragma once

#include <optional>
#include <string>

#include "common/tag_lists.h"

namespace ombrix {

// The default tag setup is "ombrix.tag" beside the program's own executable
// (never in the current folder), loaded at start-up when it exists; the
// window and the command-line tool both start from it.

// The folder of the running executable with a trailing "/"; empty when the
// system cannot tell.
std::string ProgramFolder();

// `folder` + "ombrix.tag"; empty when the folder is unknown (empty).
std::string DefaultSetupFileName(const std::string& folder);
std::string DefaultSetupFileName();

// Loads the default setup of the program in `folder`; nothing when that file
// does not exist or the folder is unknown.
std::optional<TagSetup> LoadDefaultSetup(const std::string& folder);
std::optional<TagSetup> LoadDefaultSetup();

}  // namespace ombrix
