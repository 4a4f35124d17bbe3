# Sourced by the scripts that configure a build folder of this clone: sets `launcher` to the
# CMake option that compiles through ccache when it is installed, and to nothing otherwise.
# ccache hashes each source by its path relative to the clone and leaves the build folder out
# of the hash, so one build folder takes from the cache every object that another one
# compiled from the same source with the same flags: build-names/ (scripts/other_names_test.sh)
# differs from build/ only where the organisation's names go in. The settings travel in the
# launcher itself, so a build started with ninja alone hashes the same way.
launcher=()
if command -v ccache >/dev/null; then
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;ccache")
fi
