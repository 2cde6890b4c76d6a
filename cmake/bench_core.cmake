# The core library for a benchmark folder: the project's own when the benchmark is built from the
# project (add_subdirectory(bench)), else the repository built beside it, as the folder's run.sh
# does on its own. Sets RINGSCAN_REPO either way. Included by each bench/<area>/CMakeLists.txt.
get_filename_component(RINGSCAN_REPO ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
if(NOT TARGET ringscan_core)
  set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
  add_subdirectory(${RINGSCAN_REPO} ${CMAKE_BINARY_DIR}/ringscan EXCLUDE_FROM_ALL)
endif()
