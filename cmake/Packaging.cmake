# Two Debian packages from the install components (scripts/package.sh builds
# them): ombrix-strip, the command-line tool alone with no Qt dependency, for
# servers and CI; and ombrix, the desktop program. ombrix depends on
# ombrix-strip of the same version, which carries what both programs share
# (the setup file's manual page, the examples), so no file is in both.
set(CPACK_PACKAGE_NAME ombrix)
set(CPACK_PACKAGE_VENDOR "The Ombrix developers")
set(CPACK_PACKAGE_CONTACT "${OMBRIX_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${OMBRIX_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ombrix-strip)
if(TARGET ombrix)
  list(APPEND CPACK_COMPONENTS_ALL ombrix)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The library packages the programs link to, found by dpkg-shlibdeps: the C++
# runtime for both, and the Qt 6 runtime for the desktop program only.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_OMBRIX-STRIP_PACKAGE_NAME ombrix-strip)
set(CPACK_DEBIAN_OMBRIX-STRIP_DESCRIPTION "HTML tag cleaner for legacy pages, command-line tool
ombrix-strip cleans old HTML pages line by line by a tag setup of three
lists of tag names: tags to keep, tags to remove (dropped from their < to
their >, the text between them stays) and tags to make empty (stripped of
all their attributes). It also removes comments on request, shrinks runs
of spaces and drops blank lines.

It strips standard input to standard output, or converts files in place,
keeping each old text under a backup name. It is not a validator and not
a sanitizer for untrusted HTML.

This package holds the command-line tool alone, without any toolkit.")

set(CPACK_DEBIAN_OMBRIX_PACKAGE_NAME ombrix)
set(CPACK_DEBIAN_OMBRIX_PACKAGE_DEPENDS "ombrix-strip (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_OMBRIX_DESCRIPTION "HTML tag cleaner for legacy pages, desktop program
Ombrix cleans old HTML pages line by line by a tag setup of three lists of
tag names: tags to keep, tags to remove (dropped from their < to their >,
the text between them stays) and tags to make empty (stripped of all their
attributes).

The window opens a page, strips it, lets the result be inspected and
edited, and saves it; builds a tag setup by reading the tag names out of a
page and dragging them between the three lists; and converts many pages in
place at once, each keeping its old text under a backup name.")

# CPack puts a space before each line of a description and a "." on its blank lines.
include(CPack)
