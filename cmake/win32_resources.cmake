# The resources of both Windows executables: the icon (the window icon's images and a 256-pixel
# one, stored as PNG, for large icon views), the manifest, and version details for Explorer's
# Properties, named after each executable.
enable_language(RC)

set(RINGSCAN_EXE_ICO ${RINGSCAN_ICON_DIR}/ringscan-exe.ico)
set(icon_256 ${RINGSCAN_ICON_DIR}/ringscan-256.png)
add_custom_command(OUTPUT ${icon_256}
  COMMAND ${RINGSCAN_RSVG_CONVERT} -w 256 -h 256 -o ${icon_256} ${icon_svg}
  DEPENDS ${icon_svg} ${RINGSCAN_ICON_ICO} VERBATIM)
add_custom_command(OUTPUT ${RINGSCAN_EXE_ICO}
  COMMAND ${RINGSCAN_ICOTOOL} -c -b 32 -o ${RINGSCAN_EXE_ICO} ${icon_pngs} -r ${icon_256}
  DEPENDS ${icon_pngs} ${icon_256} VERBATIM)
add_custom_target(ringscan_exe_icon DEPENDS ${RINGSCAN_EXE_ICO})

string(REPLACE "." "," RC_VERSION_WORDS "${PROJECT_VERSION}.0")
set(icon_rc ${PROJECT_SOURCE_DIR}/backend_win32/ringscan.rc)
set_source_files_properties(${icon_rc} PROPERTIES OBJECT_DEPENDS
  "${RINGSCAN_EXE_ICO};${PROJECT_SOURCE_DIR}/backend_win32/ringscan.manifest")

# ringscan_win32_resources(target description)
function(ringscan_win32_resources target description)
  set(RC_NAME ${target})
  set(RC_DESCRIPTION ${description})
  set(version_rc ${RINGSCAN_ICON_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/backend_win32/version.rc.in ${version_rc} @ONLY)
  target_sources(${target} PRIVATE ${icon_rc} ${version_rc})
  # Where windres finds the .ico and the manifest.
  target_include_directories(${target} PRIVATE ${RINGSCAN_ICON_DIR}
                                               ${PROJECT_SOURCE_DIR}/backend_win32)
  add_dependencies(${target} ringscan_exe_icon)
endfunction()

ringscan_win32_resources(ringscan "ringscan: the tail of a log with severity colours")
ringscan_win32_resources(ringscanw "ringscan window: the tail of a log with severity colours")
