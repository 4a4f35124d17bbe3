# The hardening Debian gives its packages, for every optimised build that is not instrumented:
# checked buffer sizes in the C library (fortify), stack protector and stack clash probes,
# control-flow protection, a position-independent executable and read-only relocations bound
# at start-up. On Debian 12 and 13 the linker drops the control-flow protection mark again,
# because the C library's start files lack it (see the README's Install section). Flags from
# the environment (CXXFLAGS, LDFLAGS, as dpkg-buildflags gives them) come first and win where
# they set the fortify level themselves.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

option(ZELK_HARDEN "Build optimised builds with the distribution's hardening flags" ON)

if(ZELK_HARDEN AND NOT ZELK_SANITIZE AND NOT ZELK_BUILD_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  if(NOT "${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
  add_compile_options(-fstack-protector-strong)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "ZELK_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
      add_compile_options(${flag})
    endif()
  endforeach()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
