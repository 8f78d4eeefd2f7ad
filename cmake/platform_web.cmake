# The browser edition, built with emscripten (configure with emcmake): a page
# lcdrive.html with its lcdrive.js and lcdrive.wasm. It uses the browser's
# built-in SDL 1 and supplies what that lacks from src/platform/web_sdl.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "LCDRIVE_PLATFORM=web is built with emscripten: emcmake cmake -DLCDRIVE_PLATFORM=web ...")
endif()

# emscripten's SDL 1 needs no library of its own; its headers are emcc's.
add_library(PkgConfig::SDL INTERFACE IMPORTED)
target_compile_options(PkgConfig::SDL INTERFACE -sUSE_SDL=1)
target_link_options(PkgConfig::SDL INTERFACE -sUSE_SDL=1)

# The display and sound code call the SDL functions that the stand-ins supply.
set(LCDRIVE_PLATFORM_CORE_LIBRARIES lcdrive_web_sdl)

# emcc's optimising link runs Debian's acorn, which node finds only there.
if(EXISTS /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()

function(lcdrive_platform_targets)
  set(shell_page ${PROJECT_SOURCE_DIR}/web/shell.html)
  set_target_properties(lcdrive PROPERTIES SUFFIX ".html" LINK_DEPENDS ${shell_page})
  target_link_options(lcdrive PRIVATE
    # The game's loops block in SDL_WaitEvent and SDL_Delay; ASYNCIFY lets
    # them sleep through the browser's event loop instead.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
    -sENVIRONMENT=web
    -sMINIFY_HTML=0
    --shell-file ${shell_page})
endfunction()
