# The one version number, from project(): the programs print it, the About
# page shows it and the packages carry it. Code includes "common/version.h".
configure_file(${PROJECT_SOURCE_DIR}/common/version.h.in ${PROJECT_BINARY_DIR}/generated/common/version.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)
