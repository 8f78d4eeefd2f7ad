# The browser edition, built with emscripten (configure with emcmake) into a
# folder of its own, page/: lcdrive.html with the page's scripts (page.js,
# offline.js and the build's page-facts.js), the game's lcdrive.js and
# lcdrive.wasm (and brotli and gzip copies of the text files, for the page
# server), and what installing it needs: a manifest, icons and a service
# worker. It uses the browser's built-in SDL 1 and supplies what that lacks
# from src/platform/web_sdl.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "LCDRIVE_PLATFORM=web is built with emscripten: emcmake cmake -DLCDRIVE_PLATFORM=web ...")
endif()

# Every file is compiled for size too, as the link optimises for it: the
# game's own code is a fraction of a per cent of what the page spends.
add_compile_options(-Oz)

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

# The game screen's size in its pixels, as src/display/frame.h declares it,
# into screen_width and screen_height.
function(lcdrive_read_screen_size)
  set(frame_header ${PROJECT_SOURCE_DIR}/src/display/frame.h)
  file(STRINGS ${frame_header} lines REGEX "^constexpr int screen_(width|height) = [0-9]+;$")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "screen_(width|height) = ([0-9]+)" found "${line}")
    set(${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endforeach()
  if(NOT width OR NOT height)
    message(FATAL_ERROR "${frame_header} declares no constexpr int screen_width and screen_height")
  endif()
  set(screen_width ${width} PARENT_SCOPE)
  set(screen_height ${height} PARENT_SCOPE)
  # A changed size configures the page again.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${frame_header})
endfunction()

function(lcdrive_platform_targets)
  set(web ${PROJECT_SOURCE_DIR}/web)
  set(page ${CMAKE_BINARY_DIR}/page)
  set(shell_page ${web}/shell.html)

  # The page's files, listed here only: what the service worker keeps (the
  # page first) and the worker itself. page-facts.js hands them, with the
  # screen's size, to the page's scripts, tests and bench.
  set(page_scripts page.js offline.js)
  set(kept_files lcdrive.html page-facts.js ${page_scripts} lcdrive.js lcdrive.wasm
    lcdrive.webmanifest lcdrive-180.png lcdrive-192.png lcdrive-512.png)
  # The worker is written into the page folder under its template's name.
  set(worker_template ${web}/service-worker.js)
  get_filename_component(worker_file ${worker_template} NAME)
  lcdrive_read_screen_size()
  set(kept_files_json ${kept_files})
  list(TRANSFORM kept_files_json PREPEND "\"")
  list(TRANSFORM kept_files_json APPEND "\"")
  list(JOIN kept_files_json ", " kept_files_json)
  configure_file(${web}/page-facts.js.in ${page}/page-facts.js @ONLY)

  # The icons a phone shows for the installed page, from the game's one icon
  # picture, scaled from nearest neighbours so that its pixels stay sharp:
  # by whole numbers to 192 and 512 (the manifest's), and to the 180 an
  # iPhone's home screen asks for, where each of the 16 pixels becomes 11 or
  # 12 device pixels, still sharp; without dates, so that the same icon
  # gives the same file.
  find_program(LCDRIVE_CONVERT convert)
  if(NOT LCDRIVE_CONVERT)
    message(FATAL_ERROR "The page's icons are made with ImageMagick's convert: scripts/setup installs it")
  endif()
  # The manifest carries the game's one-line description (CMakeLists.txt).
  configure_file(${web}/lcdrive.webmanifest.in ${page}/lcdrive.webmanifest @ONLY)
  set(page_extras ${page}/lcdrive.webmanifest)
  foreach(script ${page_scripts})
    add_custom_command(OUTPUT ${page}/${script}
      COMMAND ${CMAKE_COMMAND} -E copy ${web}/${script} ${page}/${script}
      DEPENDS ${web}/${script})
    list(APPEND page_extras ${page}/${script})
  endforeach()
  foreach(size 180 192 512)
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
  set(worker_writer ${PROJECT_SOURCE_DIR}/cmake/write_service_worker.cmake)
  string(REPLACE ";" "," cached_files "${kept_files}")
  set_target_properties(lcdrive PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${page}
    LINK_DEPENDS "${shell_page};${page}/page-facts.js;${page_extras};${worker_template};${worker_writer}")
  add_custom_command(TARGET lcdrive POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${page} -DTEMPLATE=${worker_template} -DPAGE_FILES=${cached_files}
      -P ${worker_writer}
    VERBATIM)

  # And brotli and gzip copies of the page's text files, made once here, which
  # the page server sends to browsers that take them (a quarter of the bytes
  # or less); without names or dates, so that the same build gives the same
  # copies. Node runs emcc's own tools, so the build has it.
  find_program(LCDRIVE_NODE NAMES node nodejs REQUIRED)
  add_custom_command(TARGET lcdrive POST_BUILD
    COMMAND ${LCDRIVE_NODE} ${PROJECT_SOURCE_DIR}/cmake/compress_page.mjs ${page}
    VERBATIM)
  set_property(TARGET lcdrive APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/compress_page.mjs)

  target_link_options(lcdrive PRIVATE
    # The game's loops block in SDL_WaitEvent and SDL_Delay; ASYNCIFY lets
    # them sleep through the browser's event loop instead.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
    -sENVIRONMENT=web
    # Smaller at no cost that shows: the link optimises the module for size
    # (the game's own code is a fraction of a per cent of what the page
    # spends), the game reads and writes no files (its records live in the
    # browser's storage, its lines go to the console without a file system),
    # and it allocates seldom, so the small allocator does.
    -Oz -sFILESYSTEM=0 -sMALLOC=emmalloc
    -sMINIFY_HTML=0
    --shell-file ${shell_page})
endfunction()
