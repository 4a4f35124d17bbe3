# Install-time script (install(SCRIPT), run before any file is copied): records in
# install_directories.txt of the build folder every folder that the install is about to
# create, so that the uninstall target removes these again once they are empty, and no other.
# ZELK_INSTALL_DIRS lists the destination folders relative to the prefix. Entries of an
# earlier install are kept; paths are stored without DESTDIR, like install_manifest.txt.
# Leaves the folders of this install in ZELK_CREATED_DIRS for the install's last step, which
# makes them readable whatever the umask. Installs that CPack runs into its own staging folder
# are not recorded (the package's modes are set as it is built).
set(record "${ZELK_BINARY_DIR}/install_directories.txt")
set(ZELK_CREATED_DIRS)
# A prefix test by text, not a regular expression: a build folder's path may hold characters
# such as "+" (~/src/c++/).
string(FIND "$ENV{DESTDIR}" "${ZELK_BINARY_DIR}/_CPack_Packages/" cpack_staging)
if(cpack_staging EQUAL 0)
  return()
endif()
foreach(relative IN LISTS ZELK_INSTALL_DIRS)
  set(dir "${CMAKE_INSTALL_PREFIX}/${relative}")
  while(NOT EXISTS "$ENV{DESTDIR}${dir}" AND NOT dir STREQUAL "/")
    list(APPEND ZELK_CREATED_DIRS "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES ZELK_CREATED_DIRS)
set(created)
if(EXISTS "${record}")
  file(STRINGS "${record}" created)
endif()
list(APPEND created ${ZELK_CREATED_DIRS})
list(REMOVE_DUPLICATES created)
list(JOIN created "\n" content)
file(WRITE "${record}" "${content}\n")
