#pragma once

#include <string>
#include <string_view>

namespace ombrix {

// File-name rules shared by the conversion, the dialogs and the tag lists.
// "\" and ":" delimit folders as in the stored names the program was built
// around, and "/" does too because it is this platform's separator.

bool IsPathDelimiter(char c) noexcept;

// From the last "." after the last delimiter, the dot included; empty if none.
std::string ExtractFileExt(std::string_view name);
// Replaces the extension, or appends `ext` when the name has none.
std::string ChangeFileExt(std::string_view name, std::string_view ext);
// The part after the last delimiter.
std::string ExtractFileName(std::string_view name);
// The name without folder, less its extension.
std::string BareName(std::string_view name);

}  // namespace ombrix
