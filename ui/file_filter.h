#pragma once

#include <string_view>

namespace ombrix {

// Whether a dialog filter ("Description|*.html;*.htm|...") names the
// extension `extension` (with its dot, as ExtractFileExt gives it): equal,
// ignoring ASCII case, to one of its patterns less the leading "*" and ".".
// Patterns with wildcards left ("*.*") name no extension in particular, and
// an empty extension or a lone dot is never named.
bool FilterNamesExtension(std::string_view filter, std::string_view extension);

}  // namespace ombrix
