#pragma once

#include <string>
#include <string_view>

namespace ombrix {

// A file name as messages and lists print it: as it is when every byte of it
// is one a shell takes literally, else quoted so that a shell reads it back
// as the very same bytes, the way GNU tools quote ("shell-escape"): 'a b',
// "it's", and a control byte or one that is no UTF-8 outside the quotes as
// $'\n' or $'\377'. A name holding a line break thus stays on one line.
std::string QuotedName(std::string_view name);

}  // namespace ombrix
