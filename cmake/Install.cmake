# Where cmake --install and the packages put things. Included before the parts, because a target
# takes its install run path when it is created.
# The documentation goes where the package of the same name keeps it.
# -DCMAKE_INSTALL_DOCDIR=... still wins.
if(NOT CMAKE_INSTALL_DOCDIR)
    set(CMAKE_INSTALL_DOCDIR share/doc/zorve)
endif()
include(GNUInstallDirs)

# The plug-in, its resource library and the utility library it links travel as one folder that an
# HMI panel editor is pointed at; they find each other through $ORIGIN.
set(ZORVE_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/zorve/hmi-plugin)
set(ZORVE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/DRAXOComm)

# Installed programs find libdraxocomm beside the prefix they were installed into, wherever that
# prefix is (a DESTDIR, /opt, /usr), without LD_LIBRARY_PATH.
file(RELATIVE_PATH ZORVE_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
set(CMAKE_INSTALL_RPATH "$ORIGIN/${ZORVE_BIN_TO_LIB}")
