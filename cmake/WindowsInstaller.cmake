# The Windows installer, quorvel-<version>-setup.exe in the build folder, made by NSIS from
# tools/deploy/windows/quorvel.nsi. It carries both builds: the 32-bit build (windows preset)
# makes it, with its own programs and the 64-bit build's (windows64 preset, in the folder
# QUORVEL_WINDOWS64_BUILD), which it builds there first:
#
#   cmake --preset windows64
#   cmake --preset windows && cmake --build --preset windows --target installer

if(NOT WIN32)
    return()
endif()
if(NOT TARGET quorvel-keeper)
    message(STATUS "No keeper target: no installer")
    return()
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    return()  # the 32-bit build makes the one installer, with these programs in it
endif()

set(QUORVEL_WINDOWS64_BUILD ${PROJECT_SOURCE_DIR}/build/windows64 CACHE PATH
    "The 64-bit Windows build (windows64 preset) whose programs the installer carries")

# Where the 64-bit build puts a target's file: where this build puts it, in its own folder, as
# both builds come from this source tree.
function(quorvel_windows64_file target variable)
    get_target_property(folder ${target} BINARY_DIR)
    file(RELATIVE_PATH folder ${PROJECT_BINARY_DIR} ${folder})
    get_target_property(name ${target} OUTPUT_NAME)
    get_target_property(suffix ${target} SUFFIX)
    if(NOT suffix)
        set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
    endif()
    set(${variable} ${QUORVEL_WINDOWS64_BUILD}/${folder}/${name}${suffix} PARENT_SCOPE)
endfunction()
quorvel_windows64_file(quorvel QUORVEL64_EXE)
quorvel_windows64_file(quorvel-keeper KEEPER64_EXE)
quorvel_windows64_file(quorvel-probe PROBE64_EXE)
quorvel_windows64_file(quorvel_virtual_ds VIRTUAL_DS64)

find_program(QUORVEL_MAKENSIS makensis DOC "NSIS's compiler, for the installer")
set(QUORVEL_SETUP ${PROJECT_BINARY_DIR}/quorvel-${PROJECT_VERSION}-setup.exe)
set(QUORVEL_INSTALLER_SCRIPT ${PROJECT_SOURCE_DIR}/tools/deploy/windows/quorvel.nsi)
configure_file(${PROJECT_SOURCE_DIR}/tools/deploy/windows/README.txt.in
               ${PROJECT_BINARY_DIR}/installer/README.txt @ONLY NEWLINE_STYLE CRLF)
# The installer's test finds the 64-bit build's files here.
file(WRITE ${PROJECT_BINARY_DIR}/installer/windows64_files.sh
"quorvel64_exe='${QUORVEL64_EXE}'
keeper64_exe='${KEEPER64_EXE}'
probe64_exe='${PROBE64_EXE}'
virtual_ds64='${VIRTUAL_DS64}'
")

if(QUORVEL_MAKENSIS)
    # Runs at every build: the 64-bit programs are another build's, whose sources this build
    # does not track; that build makes them again only when they changed.
    add_custom_target(quorvel_windows64_programs
        COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${QUORVEL_WINDOWS64_BUILD}
                -P ${PROJECT_SOURCE_DIR}/cmake/BuildWindows64Programs.cmake
        BYPRODUCTS ${QUORVEL64_EXE} ${KEEPER64_EXE} ${PROBE64_EXE} ${VIRTUAL_DS64}
        COMMENT "Building the 64-bit programs in ${QUORVEL_WINDOWS64_BUILD}"
        VERBATIM)
    set(texts ${PROJECT_SOURCE_DIR}/tools/deploy/windows/quorvel-texts.nsh)
    add_custom_command(OUTPUT ${QUORVEL_SETUP}
        COMMAND ${QUORVEL_MAKENSIS} -V2 -WX
                -DVERSION=${PROJECT_VERSION}
                -DOUTFILE=${QUORVEL_SETUP}
                -DQUORVEL_EXE=$<TARGET_FILE:quorvel>
                -DKEEPER_EXE=$<TARGET_FILE:quorvel-keeper>
                -DPROBE_EXE=$<TARGET_FILE:quorvel-probe>
                -DQUORVEL64_EXE=${QUORVEL64_EXE}
                -DKEEPER64_EXE=${KEEPER64_EXE}
                -DPROBE64_EXE=${PROBE64_EXE}
                -DREADME_TXT=${PROJECT_BINARY_DIR}/installer/README.txt
                ${QUORVEL_INSTALLER_SCRIPT}
        DEPENDS ${QUORVEL_INSTALLER_SCRIPT} ${texts} ${PROJECT_BINARY_DIR}/installer/README.txt
                quorvel quorvel-keeper quorvel-probe quorvel_windows64_programs
                ${QUORVEL64_EXE} ${KEEPER64_EXE} ${PROBE64_EXE}
        COMMENT "Making quorvel-${PROJECT_VERSION}-setup.exe with NSIS"
        VERBATIM)
    add_custom_target(installer DEPENDS ${QUORVEL_SETUP})
else()
    add_custom_target(installer
        COMMAND ${CMAKE_COMMAND} -E echo "makensis is missing: install the Debian package nsis"
        COMMAND ${CMAKE_COMMAND} -E false)
endif()
