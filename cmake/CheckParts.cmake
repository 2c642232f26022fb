# Configures the source tree with a range of ZORVE_PARTS lists and checks that each one is either
# accepted or refused with the reason a developer needs to fix the list.
#   cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch> [-DCXX=<c++> -DCC=<cc>] -P CheckParts.cmake
cmake_minimum_required(VERSION 3.22)
foreach(var SOURCE_DIR WORK_DIR)
    if(NOT ${var})
        message(FATAL_ERROR "CheckParts: ${var} not set")
    endif()
endforeach()

# Each case: parts (comma-separated) | extra options | "ok" or a text the refusal must contain
# (with @ for a semicolon, which would split the case).
set(cases
    "comm||ok"
    "sim||ok"
    "app||ok"
    "app,exchange||ok"
    "plugin||ok"
    "cli,exchange,app,device,comm,sim||ok"
    "app,cli||'cli' needs 'exchange'"
    "exchange,ui||'exchange' needs 'app'"
    "comm,nosuch||unknown part 'nosuch'"
    " , ||names no part"
)
if(EXISTS ${SOURCE_DIR}/device/CMakeLists.txt)
    list(APPEND cases
        "device||'device' needs 'app', 'device' needs 'comm'"
        "app,comm,device||the suites of 'device' need 'sim'"
        "app,comm,device|-DZORVE_BUILD_TESTS=OFF|ok"
        "comm,app,device,exchange,cli,ui|-DZORVE_BUILD_TESTS=OFF|ok"
        "app,exchange,cli||'cli' needs 'device'"
        "app,exchange,ui||'ui' needs 'device'"
        "cli||-DZORVE_PARTS=\"comm@sim@app@device@exchange@cli\"")
else()
    list(APPEND cases "cli||-DZORVE_PARTS=\"app@exchange@cli\"")
endif()

set(compilers "")
if(CXX)
    list(APPEND compilers -DCMAKE_CXX_COMPILER=${CXX})
endif()
if(CC)
    list(APPEND compilers -DCMAKE_C_COMPILER=${CC})
endif()

set(failures "")
set(n 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 parts)
    list(GET fields 1 extra)
    list(GET fields 2 expect)
    string(REPLACE "," ";" parts "${parts}")
    string(REPLACE "@" ";" expect "${expect}")
    math(EXPR n "${n} + 1")
    set(dir ${WORK_DIR}/case-${n})
    file(REMOVE_RECURSE ${dir})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${dir} -G Ninja ${compilers}
                "-DZORVE_PARTS=${parts}" ${extra}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # CMake wraps long messages; compare with the line breaks taken out.
    string(REGEX REPLACE "[ \n]+" " " err_flat "${err}")
    if(expect STREQUAL "ok")
        if(NOT result EQUAL 0)
            list(APPEND failures "[${parts}] ${extra}: refused, expected to configure:\n${err}")
        endif()
    else()
        string(FIND "${err_flat}" "${expect}" at)
        if(result EQUAL 0)
            list(APPEND failures "[${parts}] ${extra}: configured, expected a refusal with \"${expect}\"")
        elseif(at EQUAL -1)
            list(APPEND failures "[${parts}] ${extra}: refused without \"${expect}\":\n${err}")
        endif()
    endif()
    file(REMOVE_RECURSE ${dir})
endforeach()

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
message(STATUS "CheckParts: ${n} part lists behaved as expected")
