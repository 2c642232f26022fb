# Sanitizer builds: -DZORVE_SANITIZE=address,undefined (ASan + UBSan) or -DZORVE_SANITIZE=thread.
# Included once, before any part, so every target of the build (libraries, plug-ins, tests, tools)
# is compiled and linked the same way; a library built without the instrumentation would hide its
# faults and, for TSan, report races that are not there.
set(ZORVE_SANITIZE "" CACHE STRING
    "Sanitizers to build with, comma-separated: address, undefined, leak, thread (empty: none)")

if(NOT ZORVE_SANITIZE)
    return()
endif()

string(REPLACE "," ";" _zorve_sanitizers "${ZORVE_SANITIZE}")
list(TRANSFORM _zorve_sanitizers STRIP)
list(REMOVE_DUPLICATES _zorve_sanitizers)
foreach(_s IN LISTS _zorve_sanitizers)
    if(NOT _s MATCHES "^(address|undefined|leak|thread)$")
        message(FATAL_ERROR "ZORVE_SANITIZE: unknown sanitizer '${_s}' "
                            "(known: address, undefined, leak, thread)")
    endif()
endforeach()
if("thread" IN_LIST _zorve_sanitizers AND
   ("address" IN_LIST _zorve_sanitizers OR "leak" IN_LIST _zorve_sanitizers))
    message(FATAL_ERROR "ZORVE_SANITIZE: thread cannot be combined with address or leak; "
                        "configure a separate build folder for each")
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    message(FATAL_ERROR "ZORVE_SANITIZE needs GCC or clang, not ${CMAKE_CXX_COMPILER_ID}")
endif()
if(ZORVE_FUZZ)
    message(FATAL_ERROR "ZORVE_SANITIZE and ZORVE_FUZZ do not go together: "
                        "scripts/run-fuzzers.sh sets the fuzzers' own instrumentation")
endif()

list(JOIN _zorve_sanitizers "," _zorve_sanitize_list)
add_compile_options(-fsanitize=${_zorve_sanitize_list} -fno-omit-frame-pointer)
add_link_options(-fsanitize=${_zorve_sanitize_list})
if("undefined" IN_LIST _zorve_sanitizers)
    # Undefined behaviour ends the process, so a report can never pass as a green test.
    add_compile_options(-fno-sanitize-recover=undefined)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang links its runtime statically into executables only; the shared libraries and plug-ins
    # are linked with -Wl,--no-undefined, which needs the runtime as a shared library (GCC's default).
    add_link_options(-shared-libsan)
    # That runtime sits in clang's own folder, which the loader does not search.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
                    OUTPUT_VARIABLE _zorve_runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(_zorve_runtime_dir)
        list(APPEND CMAKE_BUILD_RPATH ${_zorve_runtime_dir})
    endif()
    unset(_zorve_runtime_dir)
endif()

message(STATUS "ZORVE: building with -fsanitize=${_zorve_sanitize_list}")
unset(_s)
unset(_zorve_sanitizers)
unset(_zorve_sanitize_list)
