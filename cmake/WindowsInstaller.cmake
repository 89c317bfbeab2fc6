# The Windows installer, quorvel-<version>-setup.exe in the build folder, made by NSIS from
# tools/deploy/windows/quorvel.nsi:
#
#   cmake --build --preset windows --target installer

if(NOT WIN32)
    return()
endif()
if(NOT TARGET quorvel-keeper)
    message(STATUS "No keeper target: no installer")
    return()
endif()

find_program(QUORVEL_MAKENSIS makensis DOC "NSIS's compiler, for the installer")
set(QUORVEL_SETUP ${PROJECT_BINARY_DIR}/quorvel-${PROJECT_VERSION}-setup.exe)
set(QUORVEL_INSTALLER_SCRIPT ${PROJECT_SOURCE_DIR}/tools/deploy/windows/quorvel.nsi)
configure_file(${PROJECT_SOURCE_DIR}/tools/deploy/windows/README.txt.in
               ${PROJECT_BINARY_DIR}/installer/README.txt @ONLY NEWLINE_STYLE CRLF)

if(QUORVEL_MAKENSIS)
    add_custom_command(OUTPUT ${QUORVEL_SETUP}
        COMMAND ${QUORVEL_MAKENSIS} -V2 -WX
                -DVERSION=${PROJECT_VERSION}
                -DOUTFILE=${QUORVEL_SETUP}
                -DQUORVEL_EXE=$<TARGET_FILE:quorvel>
                -DKEEPER_EXE=$<TARGET_FILE:quorvel-keeper>
                -DPROBE_EXE=$<TARGET_FILE:quorvel-probe>
                -DREADME_TXT=${PROJECT_BINARY_DIR}/installer/README.txt
                ${QUORVEL_INSTALLER_SCRIPT}
        DEPENDS ${QUORVEL_INSTALLER_SCRIPT} ${PROJECT_BINARY_DIR}/installer/README.txt
                quorvel quorvel-keeper quorvel-probe
        COMMENT "Making quorvel-${PROJECT_VERSION}-setup.exe with NSIS"
        VERBATIM)
    add_custom_target(installer DEPENDS ${QUORVEL_SETUP})
else()
    add_custom_target(installer
        COMMAND ${CMAKE_COMMAND} -E echo "makensis is missing: install the Debian package nsis"
        COMMAND ${CMAKE_COMMAND} -E false)
endif()
