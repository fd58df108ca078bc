#pragma once

#include <string>
#include <string_view>

#include "common/version.h"

namespace ombrix {

inline constexpr std::string_view kProgramTitle = "Ombrix";
inline constexpr std::string_view kProgramVersion = kVersion;

// The program's number on the maker's site. The maker's address itself
// (kMakerAddress) is a build setting: the About page's link text, its tooltip
// and the connect question all show it.
inline constexpr std::string_view kProgramNumber = "27";

// The program's own page, which hangs below the maker's address.
inline std::string ProgramPageAddress(std::string_view makerAddress) {
  return "https://" + std::string(makerAddress) + "/software/?id=" + std::string(kProgramNumber) +
         "&v=" + std::string(kProgramVersion);
}

}  // namespace ombrix
