# The one version number, from project(): the programs print it, the About
# page shows it and the packages carry it. Code includes "common/version.h",
# which also carries the home page and the address for bug reports.
set(OMBRIX_MAINTAINER "The Ombrix developers <ombrix@example.org>"
    CACHE STRING "Maintainer named in the packages and their changelog")
set(OMBRIX_HOMEPAGE "https://www.example.org/software/?id=27" CACHE STRING "The program's web page")
# The host the About page links to; empty (no real page yet) leaves the link out.
set(OMBRIX_MAKER_ADDRESS "" CACHE STRING "Maker's web host shown as the About page's link; empty: no link")
string(REGEX MATCH "<([^>]*)>" _ "${OMBRIX_MAINTAINER}")
set(OMBRIX_BUG_ADDRESS "${CMAKE_MATCH_1}")
string(TIMESTAMP OMBRIX_YEAR "%Y" UTC)
configure_file(${PROJECT_SOURCE_DIR}/common/version.h.in ${PROJECT_BINARY_DIR}/generated/common/version.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)
