# What `cmake --install` puts where on a desktop Linux machine: the program,
# its menu entry, icons, metainfo and manual page, in the usual places, under
# the prefix and DESTDIR. Debian's layout puts games in /usr/games:
# -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games. The menu entry
# names the program by its full path, written when installing
# (cmake/write_menu_entry.cmake), so it starts whatever the PATH.
# The other platforms have launchers of their own and install nothing here.
if(NOT LCDRIVE_PLATFORM STREQUAL "desktop")
  return()
endif()

include(GNUInstallDirs)

set(LCDRIVE_ID io.github.lcdrive.lcdrive)
set(data ${PROJECT_SOURCE_DIR}/data)
# The manual page and the metainfo carry the project's version, date and
# one-line description; the Debian package's control file (scripts/package)
# its version and description.
configure_file(${data}/lcdrive.6.in ${PROJECT_BINARY_DIR}/data/lcdrive.6 @ONLY)
configure_file(${data}/${LCDRIVE_ID}.metainfo.xml.in ${PROJECT_BINARY_DIR}/data/${LCDRIVE_ID}.metainfo.xml @ONLY)
configure_file(${data}/debian-control.in ${PROJECT_BINARY_DIR}/data/debian-control @ONLY)

install(TARGETS lcdrive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "
  set(LCDRIVE_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
  set(LCDRIVE_APPLICATIONS [[${CMAKE_INSTALL_DATADIR}/applications]])
  set(LCDRIVE_ENTRY_TEMPLATE [[${data}/${LCDRIVE_ID}.desktop.in]])
  set(LCDRIVE_SCRATCH [[${PROJECT_BINARY_DIR}/data]])
  set(LCDRIVE_SUMMARY [[${LCDRIVE_SUMMARY}]])
  include([[${PROJECT_SOURCE_DIR}/cmake/write_menu_entry.cmake]])")
install(FILES ${PROJECT_BINARY_DIR}/data/${LCDRIVE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256 512)
  install(FILES ${data}/icons/${size}x${size}/${LCDRIVE_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/data/lcdrive.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
