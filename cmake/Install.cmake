# What `cmake --install` puts where, in two components that become the two
# Debian packages: "ombrix-strip" (the command-line tool with everything the
# two programs share: the setup file's manual page and the examples) and
# "ombrix" (the desktop program).
include(GNUInstallDirs)

set(OMBRIX_SCREENSHOT_URL "https://www.example.org/software/ombrix/images"
    CACHE STRING "Where the pictures of docs/images are published, for the AppStream file")
# Honours SOURCE_DATE_EPOCH, so that a package build can be repeated byte for byte.
string(TIMESTAMP OMBRIX_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP OMBRIX_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(OMBRIX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(OMBRIX_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)
set(OMBRIX_APP_ID org.example.ombrix)

# Manual pages and changelogs go compressed, as Debian wants them; -n keeps
# the name and time out of the header so that builds repeat.
find_program(OMBRIX_GZIP gzip)
function(ombrix_install_compressed source destination component)
  get_filename_component(name ${source} NAME)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  if(OMBRIX_GZIP)
    execute_process(COMMAND ${OMBRIX_GZIP} -9nc ${source} OUTPUT_FILE ${OMBRIX_GENERATED_DIR}/${name}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${OMBRIX_GENERATED_DIR}/${name}.gz DESTINATION ${destination} COMPONENT ${component})
  else()
    install(FILES ${source} DESTINATION ${destination} COMPONENT ${component})
  endif()
endfunction()

# The Debian copyright file carries the licence text of LICENSE, indented,
# with its blank lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" notice "${license}")
set(OMBRIX_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" license "${license}")
string(STRIP "${license}" license)
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n" "\n " OMBRIX_LICENSE_TEXT " ${license}")
configure_file(${OMBRIX_PACKAGING_DIR}/debian/copyright.in ${OMBRIX_GENERATED_DIR}/copyright @ONLY)
configure_file(${OMBRIX_PACKAGING_DIR}/debian/changelog.in ${OMBRIX_GENERATED_DIR}/changelog @ONLY)

# Each package has its own copyright and changelog in share/doc/PACKAGE;
# Debian's files, so only the package build installs them.
option(OMBRIX_DEBIAN_DOCS "Install the Debian copyright and changelog files (the package build does)" OFF)
function(ombrix_install_package_docs component)
  if(NOT OMBRIX_DEBIAN_DOCS)
    return()
  endif()
  set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${component})
  install(FILES ${OMBRIX_GENERATED_DIR}/copyright DESTINATION ${docdir} COMPONENT ${component})
  ombrix_install_compressed(${OMBRIX_GENERATED_DIR}/changelog ${docdir} ${component})
endfunction()

install(TARGETS ombrix-strip RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ombrix-strip)
ombrix_install_compressed(${OMBRIX_PACKAGING_DIR}/man/ombrix-strip.1 ${CMAKE_INSTALL_MANDIR}/man1 ombrix-strip)
ombrix_install_compressed(${OMBRIX_PACKAGING_DIR}/man/ombrix.tag.5 ${CMAKE_INSTALL_MANDIR}/man5 ombrix-strip)
install(FILES ${OMBRIX_PACKAGING_DIR}/bash-completion/ombrix-strip
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions COMPONENT ombrix-strip)
install(FILES ${PROJECT_SOURCE_DIR}/examples/legacy.html ${PROJECT_SOURCE_DIR}/examples/legacy.tag
              ${PROJECT_SOURCE_DIR}/examples/legacy-cleanup.tag ${PROJECT_SOURCE_DIR}/examples/links-and-images.tag
              ${PROJECT_SOURCE_DIR}/examples/text-only.tag
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ombrix-strip/examples COMPONENT ombrix-strip)
ombrix_install_package_docs(ombrix-strip)

if(TARGET ombrix)
  install(TARGETS ombrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ombrix)
  ombrix_install_compressed(${OMBRIX_PACKAGING_DIR}/man/ombrix.1 ${CMAKE_INSTALL_MANDIR}/man1 ombrix)
  install(FILES ${OMBRIX_PACKAGING_DIR}/bash-completion/ombrix
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions COMPONENT ombrix)
  install(FILES ${OMBRIX_PACKAGING_DIR}/${OMBRIX_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT ombrix)
  install(FILES ${PROJECT_SOURCE_DIR}/ui/qt/resources/icons/ombrix.svg
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps COMPONENT ombrix)
  configure_file(${OMBRIX_PACKAGING_DIR}/${OMBRIX_APP_ID}.metainfo.xml.in
                 ${OMBRIX_GENERATED_DIR}/${OMBRIX_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${OMBRIX_GENERATED_DIR}/${OMBRIX_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT ombrix)
  ombrix_install_package_docs(ombrix)
endif()
