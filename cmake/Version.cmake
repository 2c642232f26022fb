# The release number lives in project(ZORVE VERSION ...) alone; every program reads it from this
# generated header, so --version, the About box and the packages never disagree.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ZorveVersion.h.in
               ${CMAKE_BINARY_DIR}/generated/ZorveVersion.h @ONLY)
add_library(zorve_version INTERFACE)
target_include_directories(zorve_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
