# Script mode, for the installer target of the 32-bit Windows build: builds, in the 64-bit
# build's folder, which must have been configured, the 64-bit programs the installer carries and
# the 64-bit virtual data source its test installs beside them.
#
#   cmake -DBUILD_DIR=build/windows64 -P cmake/BuildWindows64Programs.cmake

if(NOT EXISTS "${BUILD_DIR}/CMakeCache.txt")
    message(FATAL_ERROR
        "The installer carries the 64-bit programs too, and ${BUILD_DIR} is no configured build. "
        "Configure it first (cmake --preset windows64), or set QUORVEL_WINDOWS64_BUILD to the "
        "64-bit build's folder.")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}"
            --target quorvel quorvel-keeper quorvel-probe quorvel_virtual_ds
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The 64-bit programs in ${BUILD_DIR} did not build")
endif()
