# Fills in the build texts (release, source revision, UTC build time, release tool) at configure time.
# The build time is SOURCE_DATE_EPOCH when the environment sets it (string(TIMESTAMP) reads it),
# so a reproducible build (scripts/package.sh) reports the time of its commit.
set(ZELK_VERSION "${PROJECT_VERSION}")
string(TIMESTAMP ZELK_BUILD_DATE "%Y-%m-%dT%H:%M:%SZ" UTC)
set(ZELK_COMMIT "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
                  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                  OUTPUT_VARIABLE zelk_git_commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE zelk_git_result ERROR_QUIET)
  if(zelk_git_result EQUAL 0 AND zelk_git_commit)
    set(ZELK_COMMIT "${zelk_git_commit}")
  endif()
endif()
set(ZELK_BUILT_BY "cmake")
# Without SOURCE_DATE_EPOCH, configuring the same revision again keeps the build time it
# wrote first: a new time would rewrite the header and rebuild the program for nothing each
# time the build folder is configured (the demo and the tests configure build/ alike).
set(zelk_build_info ${CMAKE_CURRENT_BINARY_DIR}/generated/build_info.hpp)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND EXISTS ${zelk_build_info})
  file(READ ${zelk_build_info} zelk_written_info)
  if(zelk_written_info MATCHES "kVersion = \"${ZELK_VERSION}\";"
     AND zelk_written_info MATCHES "kCommit = \"${ZELK_COMMIT}\";"
     AND zelk_written_info MATCHES "kDate = \"([0-9T:Z-]+)\";")
    set(ZELK_BUILD_DATE "${CMAKE_MATCH_1}")
  endif()
endif()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/build_info.hpp.in ${zelk_build_info} @ONLY)
