# What `cmake --install` puts where on a desktop Linux machine: the program,
# its menu entry, its icon and its manual page, in the usual places.
# The other platforms have launchers of their own and install nothing here.
if(NOT LCDRIVE_PLATFORM STREQUAL "desktop")
  return()
endif()

include(GNUInstallDirs)

install(TARGETS lcdrive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/lcdrive.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/lcdrive.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/lcdrive.6
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
