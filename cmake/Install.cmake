# What `cmake --install` puts where on Linux, and the Debian package that `cpack -G DEB` makes of
# the same files. The programs go to bin; quorvel-deploy copies them into a program folder, where
# the watcher must run from (it reads tesk.ini beside its executable).

if(WIN32)
    return()
endif()

set(CMAKE_INSTALL_DOCDIR "share/doc/quorvel" CACHE PATH "Documentation (DOCDIR)")
include(GNUInstallDirs)

set(QUORVEL_DEPLOY_DIR ${PROJECT_SOURCE_DIR}/tools/deploy)

install(TARGETS quorvel quorvel-probe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quorvel-keeper)
    install(TARGETS quorvel-keeper RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- the Debian package ----------------------------------------------------------------------
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR Lorvane)
set(CPACK_PACKAGE_CONTACT "Lorvane <support@lorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "starts Tesk when paper is in the scanner's feeder")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel watches the feeder of a sheet-fed scanner through the TWAIN data source manager\n\
and, when paper is put in, starts the scanning program Tesk.exe beside it. The package holds\n\
the watcher, its keeper, the set-up probe, and quorvel-deploy, which puts them into a program\n\
folder and starts them at login with a systemd user unit or an XDG autostart entry.")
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
set(CPACK_GENERATOR DEB)
include(CPack)
