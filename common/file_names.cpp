/*
 * Splits a name into folder, bare name and extension: one scan from the end finds the last
 * delimiter, a second finds the last dot after it, and each function slices the input at those two
 * indices.
 */
#include "common/file_names.h"

namespace ombrix {

namespace {
// Index just past the last delimiter, 0 when there is none.
std::size_t NameStart(std::string_view name) noexcept {
  for (std::size_t i = name.size(); i > 0; --i)
    if (IsPathDelimiter(name[i - 1])) return i;
  return 0;
}

std::size_t ExtStart(std::string_view name) noexcept {
  const std::size_t start = NameStart(name);
  // The dot search stops at the name's start, so "a.b/c" has no extension: NameStart gives 4 and
  // this returns 5, the size.
  for (std::size_t i = name.size(); i > start; --i)
    if (name[i - 1] == '.') return i - 1;
  return name.size();
}
}  // namespace

bool IsPathDelimiter(char c) noexcept { return c == '\\' || c == ':' || c == '/'; }

std::string ExtractFileExt(std::string_view name) { return std::string(name.substr(ExtStart(name))); }

std::string ChangeFileExt(std::string_view name, std::string_view ext) {
  std::string out(name.substr(0, ExtStart(name)));
  out += ext;
  return out;
}

std::string ExtractFileName(std::string_view name) { return std::string(name.substr(NameStart(name))); }

std::string BareName(std::string_view name) {
  const std::size_t start = NameStart(name);
  // For "dir/x.tar.gz", start is 4 and the last dot is at 9, giving "x.tar".
  return std::string(name.substr(start, ExtStart(name) - start));
}

}  // namespace ombrix
