#pragma once

#include <string>
#include <string_view>

namespace ombrix {

// Tag names compare without regard to ASCII letter case; other bytes compare
// by value, so 8-bit names sort the same on every machine.
int CompareText(std::string_view a, std::string_view b) noexcept;
bool SameText(std::string_view a, std::string_view b) noexcept;

inline char AsciiUpper(char c) noexcept { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
inline char AsciiLower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Replaces every "%s" in `pattern` by `arg`, as the platform's error texts do.
std::string Format(std::string_view pattern, std::string_view arg);

}  // namespace ombrix
