#pragma once

#include <map>
#include <string>

#include "setup/setup_search.h"

namespace ombrix::test {

// An environment whose configuration folders all lie below `root` (HOME is
// root/home, XDG_CONFIG_DIRS root/xdg), so that no test finds or writes the
// default setup of the machine it runs on. `extra` adds or replaces names.
inline EnvironmentReader FakeEnvironment(const std::string& root = "/nonexistent/ombrix-test",
                                         std::map<std::string, std::string> extra = {}) {
  std::map<std::string, std::string> names{{"HOME", root + "/home"}, {"XDG_CONFIG_DIRS", root + "/xdg"}};
  for (auto& [name, value] : extra) names[name] = std::move(value);
  return FixedEnvironment(std::move(names));
}

}  // namespace ombrix::test
