/*
 * Walks a dialog filter's bar-separated parts, alternating between description and pattern list,
 * and compares each semicolon-separated pattern, less a leading "*" and ".", with the extension.
 */
#include "ui/file_filter.h"

#include <algorithm>

#include "common/text.h"

namespace ombrix {

bool FilterNamesExtension(std::string_view filter, std::string_view extension) {
  if (extension.starts_with('.')) extension.remove_prefix(1);
  if (extension.empty()) return false;
  // The patterns stand in every second part, after each description.
  bool patterns = false;
  // The loop also runs when start equals the size, and ends once the clamped bar puts start past
  // it.
  for (std::size_t start = 0; start <= filter.size(); patterns = !patterns) {
    const std::size_t bar = std::min(filter.find('|', start), filter.size());
    if (patterns) {
      std::string_view list = filter.substr(start, bar - start);
      while (!list.empty()) {
        const std::size_t semicolon = std::min(list.find(';'), list.size());
        std::string_view pattern = list.substr(0, semicolon);
        list.remove_prefix(std::min(semicolon + 1, list.size()));
        if (pattern.starts_with('*')) pattern.remove_prefix(1);
        if (pattern.starts_with('.')) pattern.remove_prefix(1);
        // For example, "*shtm" becomes "shtm" and matches ".SHTM", while "*.*" keeps its "*" and
        // matches nothing.
        if (pattern.find_first_of("*?") == std::string_view::npos && SameText(pattern, extension)) return true;
      }
    }
    start = bar + 1;
  }
  return false;
}

}  // namespace ombrix
