#pragma once

#include <string>
#include <vector>

namespace ombrix::test {

struct ToolResult {
  int status = -1;  // exit status, or -1 when the tool did not exit normally
  std::string out, err;
};

// Runs the built ombrix-strip with `args` (each passed as one argument,
// shell-quoted) in `folder`, feeding `input` on standard input. A run that
// lasts a minute is ended: its status is then 124.
ToolResult RunStripTool(const std::vector<std::string>& args, const std::string& input = {},
                        const std::string& folder = ".");

}  // namespace ombrix::test
