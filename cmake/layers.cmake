# The source folders are layers, each a static library with an explicit source list in its own
# CMakeLists.txt: backend_win32 (Windows only) under framework, framework under widgets, widgets
# under app. A layer links only the layers below it.

# ringscan_layer_check(lib): a program made of every object of `lib` and linked with only what
# `lib` itself links. A call into a layer above, or into a file left off a source list, is then an
# undefined reference, and the build fails.
function(ringscan_layer_check lib)
  set(main ${CMAKE_BINARY_DIR}/layer_check_main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  add_executable(${lib}_layer_check ${main})
  target_link_libraries(${lib}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
endfunction()
