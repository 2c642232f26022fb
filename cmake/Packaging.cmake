# Man pages and the Debian packages. Included after the parts, so it knows which programs exist.
#
#   zorve             the desktop program, zorve-cli, draxo-sim, menu entry, file type, icons, manual
#   libdraxocomm1     the device link library
#   libdraxocomm-dev  its headers, link name, pkg-config file and CMake package
#   zorve-hmi-plugin  the plug-in folder for the HMI panel editor
#
# scripts/package.sh configures a build for /usr and runs cpack.

# Man pages carry the release number of this build.
set(ZORVE_MAN_PAGES "")
foreach(program zorve zorve-cli draxo-sim)
    if(TARGET ${program})
        configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${program}.1
                       ${CMAKE_BINARY_DIR}/man/${program}.1 @ONLY)
        list(APPEND ZORVE_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${program}.1)
    endif()
endforeach()
if(ZORVE_MAN_PAGES)
    install(FILES ${ZORVE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Program)
endif()

# bash-completion loads a command's completion by the command's name; one script serves both.
foreach(program zorve-cli draxo-sim)
    if(TARGET ${program})
        install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/zorve-cli.bash
                DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program}
                COMPONENT Program)
    endif()
endforeach()

set(CPACK_PACKAGE_NAME zorve)
set(CPACK_PACKAGE_VENDOR "DRAXO")
set(CPACK_PACKAGE_CONTACT "ZORVE maintainers <zorve@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Debug information stays in the build; the packages carry what runs.
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What each package needs from the system comes from the libraries its binaries link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The programs' libdraxocomm1 lives in another package of this build, not on the building system:
# dpkg-shlibdeps finds it in the build tree, and the package dependency comes from the components.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME zorve)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
    "Configuration suite for the DRAXO programmable rotary limit switch
ZORVE builds projects for the DRAXO rotary limit switch (system attributes,
user programs and setpoints per output channel), transfers them to the device
over a serial line or TCP, reads them back, exchanges them as CSV files and
Excel workbooks and prints them. The package holds the desktop program zorve,
the command-line tool zorve-cli and the device simulator draxo-sim.")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libdraxocomm1)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "DRAXO device link library
DRAXOComm talks to the DRAXO rotary limit switch: request frames and
checksums, serial and TCP transports, a worker thread per request and the
firmware upload.")
# A shlibs file lets packages built against the library depend on it by soname. It is made for
# every package; the plug-in folder's libraries have no soname and are left out of it (cpack says
# so).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libdraxocomm-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "DRAXO device link library - development files
Headers, pkg-config file (draxocomm) and CMake package (find_package(DRAXOComm),
target DRAXOComm::draxocomm) for building programs against DRAXOComm.")
set(CPACK_DEBIAN_PLUGIN_PACKAGE_NAME zorve-hmi-plugin)
set(CPACK_DEBIAN_PLUGIN_DESCRIPTION "DRAXO plug-in for HMI panel editors
Lets an HMI panel editor offer the DRAXO's registers as tag addresses. The
plug-in, its resource library, its utility library and the host-check program
are installed in one folder, ${ZORVE_INSTALL_PLUGINDIR}.")

include(CPack)
cpack_add_component(Library DISPLAY_NAME "DRAXOComm library")
cpack_add_component(Development DISPLAY_NAME "DRAXOComm development files" DEPENDS Library)
cpack_add_component(Program DISPLAY_NAME "ZORVE" DEPENDS Library)
cpack_add_component(Plugin DISPLAY_NAME "HMI editor plug-in")
