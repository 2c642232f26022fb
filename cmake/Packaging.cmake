# Man pages and the Debian packages. Included after the parts, so it knows which programs exist.
#
#   zorve             the desktop program, zorve-cli, draxo-sim, menu entry, file type, icons, manual
#   libdraxocomm1     the device link library
#   libdraxocomm-dev  its headers, link name, pkg-config file and CMake package
#   zorve-hmi-plugin  the plug-in folder for the HMI panel editor
#
# scripts/package.sh configures a build for /usr and runs cpack.

# Debian keeps man pages and changelogs compressed, with gzip -9 and without a time stamp, so the
# same sources give the same bytes.
find_program(ZORVE_GZIP gzip)
function(zorve_gzip source target)
    add_custom_command(OUTPUT ${target}
        COMMAND ${ZORVE_GZIP} -9nc ${source} > ${target}
        DEPENDS ${source} VERBATIM)
endfunction()

# Man pages carry the release number of this build.
set(ZORVE_MAN_PAGES "")
foreach(program zorve zorve-cli draxo-sim)
    if(TARGET ${program})
        configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${program}.1
                       ${CMAKE_BINARY_DIR}/man/${program}.1 @ONLY)
        zorve_gzip(${CMAKE_BINARY_DIR}/man/${program}.1 ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
        list(APPEND ZORVE_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
    endif()
endforeach()

# The Debian changelog names the version the packages get.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(ZORVE_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in
               ${CMAKE_BINARY_DIR}/debian/changelog.Debian @ONLY)
zorve_gzip(${CMAKE_BINARY_DIR}/debian/changelog.Debian
           ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
add_custom_target(zorve_package_docs ALL
    DEPENDS ${ZORVE_MAN_PAGES} ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
if(ZORVE_MAN_PAGES)
    install(FILES ${ZORVE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Program)
endif()

# Each package carries the copyright file and the changelog in its own documentation folder.
set(ZORVE_PACKAGE_OF_Program zorve)
set(ZORVE_PACKAGE_OF_Library libdraxocomm1)
set(ZORVE_PACKAGE_OF_Development libdraxocomm-dev)
set(ZORVE_PACKAGE_OF_Plugin zorve-hmi-plugin)
set(ZORVE_PACKAGED_COMPONENTS "")
if(TARGET zorve OR TARGET zorve-cli OR TARGET draxo-sim)
    list(APPEND ZORVE_PACKAGED_COMPONENTS Program)
endif()
if(TARGET draxocomm)
    list(APPEND ZORVE_PACKAGED_COMPONENTS Library Development)
endif()
if(TARGET zorve_plugin)
    list(APPEND ZORVE_PACKAGED_COMPONENTS Plugin)
endif()
# lintian's overrides: what every package shares, then a package's own (packaging/debian/
# PACKAGE.lintian-overrides), each line prefixed with the package's name.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/common.lintian-overrides ZORVE_COMMON_OVERRIDES)
foreach(component IN LISTS ZORVE_PACKAGED_COMPONENTS)
    set(package ${ZORVE_PACKAGE_OF_${component}})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
                  ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
    set(lines ${ZORVE_COMMON_OVERRIDES})
    set(own ${PROJECT_SOURCE_DIR}/packaging/debian/${package}.lintian-overrides)
    if(EXISTS ${own})
        file(STRINGS ${own} own_lines)
        list(APPEND lines ${own_lines})
    endif()
    set(text "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^#" OR line STREQUAL "")
            string(APPEND text "${line}\n")
        else()
            string(APPEND text "${package}: ${line}\n")
        endif()
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/debian/${package}.lintian-overrides "${text}")
    install(FILES ${CMAKE_BINARY_DIR}/debian/${package}.lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package}
            COMPONENT ${component})
endforeach()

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
# The project's role address, the one its changelog and copyright file name.
set(CPACK_PACKAGE_CONTACT
    "ZORVE maintainers <maintainers@users.noreply.c-seed-616109e4.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Debug information stays in the build; the packages carry what runs.
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# One source for the four packages: the changelog they share is that source's.
set(CPACK_DEBIAN_PACKAGE_SOURCE zorve)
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
Headers, the pkg-config file (draxocomm) and the CMake package
(find_package(DRAXOComm), target DRAXOComm::draxocomm) for building programs
against DRAXOComm.")
set(CPACK_DEBIAN_PLUGIN_PACKAGE_NAME zorve-hmi-plugin)
set(CPACK_DEBIAN_PLUGIN_DESCRIPTION "DRAXO plug-in for HMI panel editors
Lets an HMI panel editor offer the DRAXO's registers as tag addresses. The
plug-in, its resource library, its utility library and the host-check program
are installed in one folder, ${ZORVE_INSTALL_PLUGINDIR}.")

# CPack's library package would call ldconfig from maintainer scripts; it gets the trigger.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian/FixLibraryTriggers.cmake)

include(CPack)
cpack_add_component(Library DISPLAY_NAME "DRAXOComm library")
cpack_add_component(Development DISPLAY_NAME "DRAXOComm development files" DEPENDS Library)
cpack_add_component(Program DISPLAY_NAME "ZORVE" DEPENDS Library)
cpack_add_component(Plugin DISPLAY_NAME "HMI editor plug-in")
