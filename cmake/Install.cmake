# What `cmake --install` puts where on Linux, and the Debian package that `cpack -G DEB` makes of
# the same files. The programs go to bin; quorvel-deploy copies them into a program folder, where
# the watcher must run from (it reads tesk.ini beside its executable).

if(WIN32)
    return()
endif()

include(GNUInstallDirs)
# Debian's place, after the package's name (GNUInstallDirs would take the project's, Quorvel).
set(QUORVEL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvel)

set(QUORVEL_DEPLOY_DIR ${PROJECT_SOURCE_DIR}/tools/deploy)

install(TARGETS quorvel quorvel-probe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quorvel-keeper)
    install(TARGETS quorvel-keeper RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The X11 window system, loaded by the watcher from its own folder when a display is set:
# quorvel-deploy copies it from here into the program folder with the programs.
if(TARGET quorvel_x11_module)
    install(TARGETS quorvel_x11_module LIBRARY DESTINATION lib/quorvel)
endif()
# Quorvel's own TWAIN data source manager, which the programs load from lib/quorvel beside their
# bin folder (and quorvel-deploy copies beside them) when no other manager is installed.
if(TARGET quorvel_twaindsm)
    install(TARGETS quorvel_twaindsm LIBRARY DESTINATION lib/quorvel)
endif()
install(PROGRAMS ${QUORVEL_DEPLOY_DIR}/deploy-linux.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME quorvel-deploy)
# systemd looks for user units under lib/systemd/user of the prefix, never a multiarch folder.
install(FILES "${QUORVEL_DEPLOY_DIR}/quorvel@.service" DESTINATION lib/systemd/user)
install(FILES ${QUORVEL_DEPLOY_DIR}/quorvel-autostart.desktop.in
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel)

# The documentation folder as Debian wants it: the README, the copyright file and a compressed
# changelog.
configure_file(${QUORVEL_DEPLOY_DIR}/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
execute_process(COMMAND gzip -n -9 -c ${CMAKE_CURRENT_BINARY_DIR}/changelog
                OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES README.md ${QUORVEL_DEPLOY_DIR}/debian/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${QUORVEL_INSTALL_DOCDIR})

# --- the Debian package ----------------------------------------------------------------------
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR Lorvane)
set(CPACK_PACKAGE_CONTACT "Lorvane <support@lorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "starts Tesk when paper is in the scanner's feeder")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel watches the feeder of a sheet-fed scanner through the TWAIN data\n\
source manager and, when paper is put in, starts the scanning program\n\
Tesk.exe beside it. The package holds the watcher, its keeper, the set-up\n\
probe, and quorvel-deploy, which puts them into a program folder and starts\n\
them at login with a systemd user unit or an XDG autostart entry; a TWAIN\n\
data source manager of its own, used when no other is installed; and a TWAIN\n\
data source presenting SANE scanners, with quorvel-sane-sources.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Only the files above: not the tests' libraries or GoogleTest.
set(CPACK_COMPONENTS_ALL Unspecified)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Quorvel;Unspecified;/")
set(CPACK_GENERATOR DEB)
include(CPack)
