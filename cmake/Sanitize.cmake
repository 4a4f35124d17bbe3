# Optional instrumented builds: the sanitizer suite (g++), its ThreadSanitizer companion (g++)
# and the fuzz targets (clang with libFuzzer).
option(ZELK_SANITIZE "Build everything with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer" OFF)
option(ZELK_SANITIZE_THREAD "Build everything with ThreadSanitizer" OFF)
option(ZELK_BUILD_FUZZ "Build the libFuzzer targets under fuzz/ (needs clang)" OFF)

if(ZELK_SANITIZE AND ZELK_SANITIZE_THREAD)
  message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: use two builds")
endif()

if(ZELK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZELK_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(ZELK_SANITIZE OR ZELK_SANITIZE_THREAD)
  # Every program of the build reports with exit status 99 and the project's leak suppressions,
  # even when a test runs it with a cleared environment.
  add_library(zelk_sanitizer_options OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/sanitize/default_options.cpp)
  link_libraries(zelk_sanitizer_options)
endif()

if(ZELK_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZELK_BUILD_FUZZ needs clang, for example -DCMAKE_CXX_COMPILER=clang++-19")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZELK_SANITIZE OR ZELK_SANITIZE_THREAD OR ZELK_BUILD_FUZZ)
  # These builds are made whole, once per check, and never edited in place: each target
  # compiles in batches of sources, one translation unit each, which parses the headers they
  # share once per batch (some 40 % of the processor time). Every other build compiles each
  # source alone, which keeps every source complete by itself; names private to a source must
  # still differ from those of the other sources of its target.
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
