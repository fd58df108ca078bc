#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ombrix {

// Where the default tag setup "ombrix.tag" is looked for, by the rules of the
// XDG base directories, so that an installed program finds a setup its user
// may write. Both programs use these functions, and so the same file.

// Reads an environment variable; nullopt when it is not set. Tests pass a
// fake environment.
using EnvironmentReader = std::function<std::optional<std::string>(const std::string& name)>;
// The process environment.
std::optional<std::string> ProcessEnvironment(const std::string& name);
// An environment that holds `names` and nothing else, for runs that must not
// find the setups of the machine they run on (tests, pictures, benchmarks).
EnvironmentReader FixedEnvironment(std::map<std::string, std::string> names);

// The places in the order they are tried: the user's own
// $XDG_CONFIG_HOME/ombrix/ombrix.tag ($HOME/.config when unset or empty),
// then DIR/ombrix/ombrix.tag for each DIR of $XDG_CONFIG_DIRS (/etc/xdg when
// unset or empty), then "ombrix.tag" in `programFolder` when it is not
// empty (a build tree's; see BuildTreeFolder). Relative folders in the
// variables are skipped, as the XDG rules ask.
std::vector<std::string> DefaultSetupCandidates(const std::string& programFolder, const EnvironmentReader& env);

// The first candidate that is a regular file (or a link to one); empty when
// there is none.
std::string FindDefaultSetupFile(const std::string& programFolder, const EnvironmentReader& env);

// The user's own default setup, where "Save as &Default" writes:
// $XDG_CONFIG_HOME/ombrix/ombrix.tag or ~/.config/ombrix/ombrix.tag; empty
// when neither the variable nor $HOME gives an absolute folder.
std::string UserSetupFileName(const EnvironmentReader& env);

// Creates the folders above `path` that are missing, each for its owner only
// (0700) as the XDG rules ask. Fails with an Error naming the folder.
void EnsureFolderFor(const std::string& path);

}  // namespace ombrix
