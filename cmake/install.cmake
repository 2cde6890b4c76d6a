# Installation and packages: the binary with its man page, desktop entry, icon, bash completion,
# copyright file and changelog on Linux (a Debian package through CPack that lintian passes); the
# console and the window executable with a README for Windows users as a zip on Windows.
include(GNUInstallDirs)

if(WIN32)
  install(TARGETS ringscan ringscanw RUNTIME DESTINATION .)  # at the top of the zip, beside its README
else()
  install(TARGETS ringscan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_PACKAGE_NAME ringscan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ringscan developers")
# The address that data/changelog names too.
set(CPACK_PACKAGE_CONTACT "ringscan maintainers <maintainers@ringscan.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tail the kernel log with severity colours, a word filter and a level filter")
# Lines of at most 80 characters, as Debian's description format wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "ringscan shows the tail of the Linux kernel log with severity colours, a word\n\
filter and a minimum-severity filter, as a scriptable console command or in a\n\
small X11 window.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # Notepad of older Windows shows a text only with CR LF line ends.
  configure_file(${PROJECT_SOURCE_DIR}/README-windows.txt ${CMAKE_BINARY_DIR}/README-windows.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README-windows.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGE_FILE_NAME ringscan-${PROJECT_VERSION}-win64)
else()
  set(data ${PROJECT_SOURCE_DIR}/data)
  # The man page and the changelog go compressed, as Debian's policy asks: gzip -9n, so that the
  # same sources give the same bytes.
  set(doc_out ${PROJECT_BINARY_DIR}/doc)
  set(man_gz ${doc_out}/ringscan.1.gz)
  set(changelog_gz ${doc_out}/changelog.gz)
  function(ringscan_gzip source packed)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_out}
      COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${packed}
      DEPENDS ${source} VERBATIM)
  endfunction()
  ringscan_gzip(${data}/ringscan.1 ${man_gz})
  ringscan_gzip(${data}/changelog ${changelog_gz})
  add_custom_target(ringscan_docs ALL DEPENDS ${man_gz} ${changelog_gz})
  install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
          RENAME copyright)
  install(FILES ${data}/ringscan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${data}/ringscan.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${data}/ringscan.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ringscan)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # dpkg-shlibdeps names the libX11, libpcre2-8 and libsystemd runtimes among the binary's
  # libraries; without the tool the package still depends on them, and with it nothing is listed
  # twice.
  find_program(RINGSCAN_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(RINGSCAN_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libpcre2-8-0")
    if(RINGSCAN_SYSTEMD_FOUND)
      set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libpcre2-8-0, libsystemd0")
    endif()
  endif()
endif()
include(CPack)
