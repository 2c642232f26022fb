# Cross-compiling for Windows (x86_64) with Debian's mingw-w64 toolchain, posix thread model, so
# std::thread and std::mutex work. Libraries are looked for only in the toolchain's own folder and
# in the prefixes named in CMAKE_PREFIX_PATH (the outside libraries built for Windows).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZORVE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVE_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVE_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests run the programs they build under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
