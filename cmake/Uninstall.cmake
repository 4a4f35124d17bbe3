# Script mode (cmake -P, run by the uninstall target): removes every file that the last install
# from this build folder wrote (install_manifest.txt), then the folders that install created
# (install_directories.txt) once they are empty, deepest first. Honours DESTDIR like the
# install. Files already gone are skipped; a file that cannot be removed fails the target.
#   cmake -DZELK_BINARY_DIR=<build folder> -P Uninstall.cmake
set(manifest "${ZELK_BINARY_DIR}/install_manifest.txt")
set(record "${ZELK_BINARY_DIR}/install_directories.txt")
if(NOT EXISTS "${manifest}")
  message(STATUS "Nothing to uninstall: ${manifest} does not exist")
  return()
endif()

file(STRINGS "${manifest}" files)
foreach(file IN LISTS files)
  set(path "$ENV{DESTDIR}${file}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
      message(FATAL_ERROR "Cannot remove ${path}")
    endif()
  endif()
endforeach()

set(dirs)
if(EXISTS "${record}")
  file(STRINGS "${record}" dirs)
endif()
# A longer path is never the parent of a shorter one: sorting by length puts children first.
set(keyed)
foreach(dir IN LISTS dirs)
  string(LENGTH "${dir}" length)
  math(EXPR key "100000 + ${length}")  # fixed width, so text order is length order
  list(APPEND keyed "${key}|${dir}")
endforeach()
list(SORT keyed ORDER DESCENDING)
foreach(entry IN LISTS keyed)
  string(REGEX REPLACE "^[0-9]+\\|" "" dir "${entry}")
  set(path "$ENV{DESTDIR}${dir}")
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    execute_process(COMMAND rmdir "${path}" RESULT_VARIABLE kept ERROR_QUIET)  # only if empty
    if(kept EQUAL 0)
      message(STATUS "Removed folder: ${path}")
    endif()
  endif()
endforeach()
file(REMOVE "${record}" "${manifest}")
