# Cross-compiles the 32-bit Windows programs with Debian's MinGW-w64 i686 compilers.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QUORVEL_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
