#pragma once

#include <exception>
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

// A file refused for what it is or what became of it, before anything was
// touched, rather than for a failing call: what() is the whole message,
// detail() the reason alone, which the command line prints after the name.
class FileRefused : public Error {
 public:
  FileRefused(const std::string& text, const std::string& reason) : Error(text + ": " + reason, reason) {}
};

// The reason in "FILE: reason", as the command line's messages and the
// window's list of failed files put it: the error's text without the file's
// name, which stands in front.
std::string Reason(const std::string& file, const std::exception& e);

inline constexpr const char* kCannotOpenFile = "Cannot open file %s";
inline constexpr const char* kCannotCreateFile = "Cannot create file %s";
inline constexpr const char* kUnableToWrite = "Unable to write to %s";

}  // namespace ombrix
