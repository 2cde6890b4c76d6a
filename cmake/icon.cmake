# The window icon, made from data/ringscan.svg at build time: rsvg-convert draws it at 16, 32 and
# 48 pixels, icotool packs the three into one .ico of 32-bit images, and cmake/icon_source.cmake
# writes their pixels into a source of the window library as the cardinals of _NET_WM_ICON. On
# Windows the same images and a 256-pixel one are the executables' icon (cmake/win32_resources.cmake).
find_program(RINGSCAN_RSVG_CONVERT rsvg-convert)
find_program(RINGSCAN_ICOTOOL icotool)
if(NOT RINGSCAN_RSVG_CONVERT OR NOT RINGSCAN_ICOTOOL)
  message(FATAL_ERROR "the window icon needs rsvg-convert (librsvg2-bin) and icotool "
                      "(icoutils): run scripts/install-deps.sh build")
endif()

set(RINGSCAN_ICON_DIR ${PROJECT_BINARY_DIR}/icon)
set(RINGSCAN_ICON_ICO ${RINGSCAN_ICON_DIR}/ringscan.ico)
set(icon_svg ${PROJECT_SOURCE_DIR}/data/ringscan.svg)
set(icon_pngs)
foreach(size 16 32 48)
  set(png ${RINGSCAN_ICON_DIR}/ringscan-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RINGSCAN_ICON_DIR}
    COMMAND ${RINGSCAN_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
add_custom_command(OUTPUT ${RINGSCAN_ICON_ICO}
  COMMAND ${RINGSCAN_ICOTOOL} -c -b 32 -o ${RINGSCAN_ICON_ICO} ${icon_pngs}
  DEPENDS ${icon_pngs} VERBATIM)

set(icon_source ${RINGSCAN_ICON_DIR}/icon_pixels.cpp)
add_custom_command(OUTPUT ${icon_source}
  COMMAND ${CMAKE_COMMAND} -DICO=${RINGSCAN_ICON_ICO} -DOUT=${icon_source}
          -P ${PROJECT_SOURCE_DIR}/cmake/icon_source.cmake
  DEPENDS ${RINGSCAN_ICON_ICO} ${PROJECT_SOURCE_DIR}/cmake/icon_source.cmake VERBATIM)
target_sources(ringscan_window PRIVATE ${icon_source})
# The rules above belong to this folder, and the window library is defined in app/window/: a
# target here makes them run before the library is compiled, also in a clean build.
add_custom_target(ringscan_icon DEPENDS ${icon_source} ${RINGSCAN_ICON_ICO})
add_dependencies(ringscan_window ringscan_icon)

if(WIN32)
  include(cmake/win32_resources.cmake)
endif()
