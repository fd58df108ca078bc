#pragma once

#include <string>
#include <string_view>

#include "common/version.h"

namespace ombrix {

inline constexpr std::string_view kProgramTitle = "Ombrix";
inline constexpr std::string_view kProgramVersion = kVersion;

// The maker's web address: the About page's link text, its tooltip and the
// connect question all show it. The program's own page hangs below it.
inline constexpr std::string_view kMakerAddress = "www.example.org";
inline constexpr std::string_view kProgramNumber = "27";

inline std::string ProgramPageAddress() {
  return "https://" + std::string(kMakerAddress) + "/software/?id=" + std::string(kProgramNumber) +
         "&v=" + std::string(kProgramVersion);
}

}  // namespace ombrix
