#include "common/error.h"

#include <new>

#include "common/text.h"

namespace ombrix {

std::string Reason(const std::string& file, const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "out of memory";
  const auto* error = dynamic_cast<const Error*>(&e);
  std::string text = e.what();
  if (!error) return text;
  const std::string& detail = error->detail();
  if (dynamic_cast<const FileRefused*>(&e)) return detail;
  // An error whose text names the file in front of its reason.
  if (!detail.empty() && text.size() == file.size() + 2 + detail.size() && text.starts_with(file) &&
      text.ends_with(detail))
    return detail;
  if (text == Format(kCannotOpenFile, file)) return detail.empty() ? "cannot open" : detail;
  // A detail that says itself what failed needs no "cannot write" in front.
  if (text == Format(kCannotCreateFile, file) && detail.starts_with("cannot ")) return detail;
  if (text == Format(kCannotCreateFile, file) || text == Format(kUnableToWrite, file))
    text = "cannot write";
  else if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  if (!detail.empty()) text += ": " + detail;
  return text;
}

}  // namespace ombrix
