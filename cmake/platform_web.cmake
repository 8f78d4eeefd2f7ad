# The browser edition, built with emscripten (configure with emcmake) into a
# folder of its own, page/: lcdrive.html with its lcdrive.js and lcdrive.wasm
# (and their gzip copies, for the page server), and what installing it needs:
# a manifest, icons and a service worker. It uses the browser's built-in
# SDL 1 and supplies what that lacks from src/platform/web_sdl.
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
  set(web ${PROJECT_SOURCE_DIR}/web)
  set(page ${CMAKE_BINARY_DIR}/page)
  set(shell_page ${web}/shell.html)

  # The icons a phone shows for the installed page, from the game's one icon picture,
  # scaled by whole numbers from nearest neighbours so that its pixels stay
  # sharp; without dates, so that the same icon gives the same file.
  find_program(LCDRIVE_CONVERT convert)
  if(NOT LCDRIVE_CONVERT)
    message(FATAL_ERROR "The page's icons are made with ImageMagick's convert: scripts/setup installs it")
  endif()
  # The manifest carries the game's one-line description (CMakeLists.txt).
  configure_file(${web}/lcdrive.webmanifest.in ${page}/lcdrive.webmanifest @ONLY)
  set(page_extras ${page}/lcdrive.webmanifest)
  foreach(size 192 512)
    add_custom_command(OUTPUT ${page}/lcdrive-${size}.png
      COMMAND ${LCDRIVE_CONVERT} ${PROJECT_SOURCE_DIR}/data/icon-16.xpm -sample ${size}x${size}
        -strip -define png:exclude-chunks=date,time ${page}/lcdrive-${size}.png
      DEPENDS ${PROJECT_SOURCE_DIR}/data/icon-16.xpm)
    list(APPEND page_extras ${page}/lcdrive-${size}.png)
  endforeach()
  add_custom_target(lcdrive_page_extras DEPENDS ${page_extras})
  add_dependencies(lcdrive lcdrive_page_extras)

  # After every link, the service worker that keeps the page for playing
  # offline, its cache named by a digest of the page's files. A change to any
  # of them links the page again, so that the worker always names this build.
  set(worker_template ${web}/service-worker.js)
  set(worker_writer ${PROJECT_SOURCE_DIR}/cmake/write_service_worker.cmake)
  set(cached_files lcdrive.html lcdrive.js lcdrive.wasm lcdrive.webmanifest lcdrive-192.png lcdrive-512.png)
  string(REPLACE ";" "," cached_files "${cached_files}")
  set_target_properties(lcdrive PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${page}
    LINK_DEPENDS "${shell_page};${page_extras};${worker_template};${worker_writer}")
  add_custom_command(TARGET lcdrive POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${page} -DTEMPLATE=${worker_template} -DPAGE_FILES=${cached_files}
      -P ${worker_writer}
    VERBATIM)

  # And gzip copies of the script and the module, made once here, which the
  # page server sends to browsers that take gzip (a quarter of the bytes);
  # without names or dates, so that the same build gives the same copies.
  find_program(LCDRIVE_GZIP gzip REQUIRED)
  add_custom_command(TARGET lcdrive POST_BUILD
    COMMAND ${LCDRIVE_GZIP} -9 -n -k -f ${page}/lcdrive.js ${page}/lcdrive.wasm
    VERBATIM)

  target_link_options(lcdrive PRIVATE
    # The game's loops block in SDL_WaitEvent and SDL_Delay; ASYNCIFY lets
    # them sleep through the browser's event loop instead.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
    -sENVIRONMENT=web
    -sMINIFY_HTML=0
    --shell-file ${shell_page})
endfunction()
