# Fails unless the newest entry of a Debian changelog is for VERSION: the package takes its
# version from the project, and its changelog must say what that version brought.
#   cmake -DCHANGELOG=<file> -DVERSION=<version> -P ChangelogVersion.cmake
file(STRINGS ${CHANGELOG} first LIMIT_COUNT 1)
if(NOT first MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
    message(FATAL_ERROR "${CHANGELOG}: the first line is not a changelog entry's: ${first}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message("${CHANGELOG}: the newest entry is for ${CMAKE_MATCH_1}, the project's version is ${VERSION}")
    message(FATAL_ERROR "no changelog entry for the project's version")
endif()
message(STATUS "newest entry: ${CMAKE_MATCH_1}")
