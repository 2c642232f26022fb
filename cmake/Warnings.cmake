# Project-wide warning set, applied per target with zorve_warnings(target).
function(zorve_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter)
endfunction()
