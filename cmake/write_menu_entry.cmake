# Run by `cmake --install` (cmake/install.cmake): writes the menu entry with
# the program's full path as this install lays it out, for the prefix given
# when installing (`--prefix`), which may not be the one configured. The
# entry then starts the game wherever it was put, whatever the PATH of the
# user who opens the menu: Debian puts /usr/games on the PATH of ordinary
# users only, not on root's.
#   LCDRIVE_BINDIR          CMAKE_INSTALL_BINDIR, relative to the prefix or not
#   LCDRIVE_APPLICATIONS    where menu entries go, relative to the prefix or not
#   LCDRIVE_ENTRY_TEMPLATE  data/io.github.lcdrive.lcdrive.desktop.in
#   LCDRIVE_SCRATCH         a folder of the build for the entry on its way
#   LCDRIVE_SUMMARY         the Comment line
if(IS_ABSOLUTE "${LCDRIVE_BINDIR}")
  set(program "${LCDRIVE_BINDIR}/lcdrive")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${LCDRIVE_BINDIR}/lcdrive")
endif()
# A path of plain characters stands as it is; any other is quoted as the
# desktop entry format asks: within the quotes \ " ` $ take a backslash, and
# every backslash is then doubled, as in any value; % is doubled everywhere.
set(LCDRIVE_MENU_COMMAND "${program}")
if(program MATCHES "[^A-Za-z0-9_./+-]")
  string(REPLACE [[\]] [[\\\\]] LCDRIVE_MENU_COMMAND "${LCDRIVE_MENU_COMMAND}")
  string(REPLACE [["]] [[\\"]] LCDRIVE_MENU_COMMAND "${LCDRIVE_MENU_COMMAND}")
  string(REPLACE [[`]] [[\\`]] LCDRIVE_MENU_COMMAND "${LCDRIVE_MENU_COMMAND}")
  string(REPLACE [[$]] [[\\$]] LCDRIVE_MENU_COMMAND "${LCDRIVE_MENU_COMMAND}")
  string(REPLACE [[%]] [[%%]] LCDRIVE_MENU_COMMAND "${LCDRIVE_MENU_COMMAND}")
  set(LCDRIVE_MENU_COMMAND "\"${LCDRIVE_MENU_COMMAND}\"")
endif()
# Written in a folder of this install's own, since installs of one build into
# several places may run at once, then installed (under DESTDIR, and into the
# install manifest) as any file is.
string(RANDOM LENGTH 12 this_install)
set(scratch "${LCDRIVE_SCRATCH}/menu-entry-${this_install}")
get_filename_component(entry_name "${LCDRIVE_ENTRY_TEMPLATE}" NAME_WLE)
configure_file("${LCDRIVE_ENTRY_TEMPLATE}" "${scratch}/${entry_name}" @ONLY)
if(NOT IS_ABSOLUTE "${LCDRIVE_APPLICATIONS}")
  set(LCDRIVE_APPLICATIONS "${CMAKE_INSTALL_PREFIX}/${LCDRIVE_APPLICATIONS}")
endif()
file(INSTALL DESTINATION "${LCDRIVE_APPLICATIONS}" TYPE FILE FILES "${scratch}/${entry_name}")
file(REMOVE_RECURSE "${scratch}")
