# CPack pre-build script: sets every file and folder of the staged package tree that is newer
# than SOURCE_DATE_EPOCH to that time, so a package built later holds the same times. The
# installed files otherwise keep the times of the checkout and of the build.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
execute_process(
  COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -newermt "@${epoch}"
          -exec touch --no-create -h -d "@${epoch}" {} +
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ClampFileTimes: cannot set the file times in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
