# CPack pre-build script: gives every folder of the staged package tree mode 0755, every file
# with the owner's execute bit (the program) 0755 and every other file 0644. Folders that the
# install creates otherwise carry the builder's umask (mkdir applies it to the mode asked for),
# so a build under umask 077 would ship folders that only root can enter.
execute_process(
  COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -mindepth 1
          ( -type d -exec chmod 0755 {} + )
          -o ( -type f -perm -u+x -exec chmod 0755 {} + )
          -o ( -type f -exec chmod 0644 {} + )
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "NormaliseFileModes: cannot set the file modes in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
