#pragma once

#include <string>
#include <vector>

#include "common/tag_lists.h"
#include "engine/strip_line.h"

namespace ombrix::test {

// A slow, position-by-position rendering of the strip rules (1-based, with
// the padded line), kept deliberately naive so the engine's fast paths can
// be checked against it on many generated inputs.
std::string ReferencePrepareLine(std::string line);

// A whole pass by the setup's lists; returns the output lines. `openElement`,
// when given, gets the element of the Drop list never closed, as
// "<NAME> opened at line N is never closed", or nothing.
std::vector<std::string> ReferenceStripPass(const std::vector<std::string>& lines, const TagSetup& setup,
                                            std::string* openElement = nullptr);
std::vector<std::string> ReferenceStripPass(const std::vector<std::string>& lines,
                                            const std::vector<std::string>& removeList,
                                            const std::vector<std::string>& emptyList, bool nbsp);

}  // namespace ombrix::test
