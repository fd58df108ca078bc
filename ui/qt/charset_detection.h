#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/encoding_detection.h"

namespace ombrix::qt {

using CharsetReason = EncodingReason;
using CharsetChoice = EncodingChoice;

// The encoding of a document as browsers decide it (ChooseEncoding), with
// the statistical guess of GuessCharset; `usable` says which encodings the
// window can show.
CharsetChoice DetectCharset(const std::vector<std::string>& lines,
                            const std::function<bool(const std::string&)>& usable);

// The encoding the statistics of `lines` point to, as the detector labels
// it; empty when they point nowhere.
std::string GuessCharset(const std::vector<std::string>& lines);

}  // namespace ombrix::qt
