# Finds every library the project links; the rest of the build uses the zelk:: targets only.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(LDAP REQUIRED IMPORTED_TARGET ldap)
pkg_check_modules(YAML REQUIRED IMPORTED_TARGET yaml-0.1)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
add_library(zelk::ldap INTERFACE IMPORTED)
target_link_libraries(zelk::ldap INTERFACE PkgConfig::LDAP lber)
add_library(zelk::yaml ALIAS PkgConfig::YAML)
add_library(zelk::icu ALIAS PkgConfig::ICU)
if(ZELK_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)  # reads the JSON report back in tests
endif()
