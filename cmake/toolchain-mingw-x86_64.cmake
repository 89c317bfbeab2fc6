# Cross-compiles the 64-bit Windows programs with Debian's MinGW-w64 x86_64 compilers, for
# scanners whose TWAIN driver is 64-bit and so is seen only through the TWAIN 2 manager.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(QUORVEL_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
