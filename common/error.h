#pragma once

#include <stdexcept>
#include <string>

namespace ombrix {

// An error meant for the user. what() is the text the window shows as it
// stands; detail() says why, for tools that can print more (may be empty).
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& text, std::string detail = {})
      : std::runtime_error(text), detail_(std::move(detail)) {}
  const std::string& detail() const noexcept { return detail_; }

 private:
  std::string detail_;
};

inline constexpr const char* kCannotOpenFile = "Cannot open file %s";
inline constexpr const char* kCannotCreateFile = "Cannot create file %s";
inline constexpr const char* kUnableToWrite = "Unable to write to %s";

}  // namespace ombrix
