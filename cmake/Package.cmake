# The Debian package, built by `cpack -G DEB` from the install rules (see scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelk-ldap-query)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The maintainer is the configured contact (cmake/Organisation.cmake).
set(CPACK_PACKAGE_VENDOR "${ZELK_CONTACT_NAME}")
set(CPACK_PACKAGE_CONTACT "${ZELK_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look up POSIX groups and their members in an LDAP directory")
set(CPACK_PACKAGE_DESCRIPTION [=[
zelk-ldap-query answers two questions against the organisation's LDAP
directory: which POSIX groups an account belongs to, and who the members
of a group are, by exact name or by a part of the name. It prints
coloured, aligned tables for people or indented JSON for scripts.
.
It speaks LDAPv3 inside TLS only (ldaps) and checks the server's
certificate. Settings come from the command line, environment variables
and YAML configuration files.]=])

# A package depends on the libraries of the Debian release it is built on (libldap, ICU), so
# each release gets its own: the package version names that release, 0.3.8+deb12 on Debian 12
# and 0.3.8+deb13 on Debian 13, and so does the file name. The program's own version stays.
cmake_host_system_information(RESULT zelk_os_id QUERY DISTRIB_ID)
cmake_host_system_information(RESULT zelk_os_release QUERY DISTRIB_VERSION_ID)
if(zelk_os_id STREQUAL "debian" AND zelk_os_release MATCHES "^[0-9]+$")
  set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION}+deb${zelk_os_release})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ca-certificates)  # the CA bundle the client's settings name
# The same commit gives the same package whoever builds it, whenever and under whatever umask:
# file modes normalised, file times clamped to SOURCE_DATE_EPOCH.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/NormaliseFileModes.cmake
    ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ClampFileTimes.cmake)

include(CPack)
