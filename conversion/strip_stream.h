#pragma once

#include <functional>
#include <string_view>

#include "common/document_lines.h"
#include "common/pass_observer.h"
#include "common/tag_lists.h"
#include "common/tag_set.h"

namespace ombrix {

// Where a pass's output bytes go, each output line followed by its break.
using ByteSink = std::function<void(std::string_view bytes)>;

// The line break that stands for "the input's own": its first line break,
// CR LF when it has none.
inline constexpr std::string_view kInputLineBreak{};

// Runs one strip pass over the lines of `reader` by `setup`, writing each
// output line and `lineBreak` to `write`. Returns false when the observer
// stopped the pass before the input's last line, true when the pass read
// the whole input.
bool StripStream(LineReader& reader, const TagSetup& setup, TagSet& removeSet, PassObserver& observer,
                 std::string_view lineBreak, const ByteSink& write);

}  // namespace ombrix
