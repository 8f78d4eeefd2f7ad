# The handheld build: cross compiled for the device it is a single static
# executable, lcdrive.gpe, that its launcher lists and starts; built natively it
# is an ordinary dynamic lcdrive for the tests.

if(LCDRIVE_CROSS_PREFIX)
  set(lcdrive_static_default ON)
else()
  set(lcdrive_static_default OFF)
endif()
option(LCDRIVE_STATIC "Link lcdrive statically, SDL and SDL_image included, as lcdrive.gpe"
  ${lcdrive_static_default})
# Some toolchains' .pc files leave out what SDL_image's own decoders need.
set(LCDRIVE_STATIC_EXTRA_LIBS "" CACHE STRING
  "Libraries added after SDL's for the static link, e.g. -lpng;-lz")

if(LCDRIVE_STATIC)
  # The device has no shared SDL to load, so the program carries SDL_image,
  # SDL and everything they link against; pkg-config --static lists all of it,
  # in link order.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL REQUIRED sdl SDL_image)
  add_library(PkgConfig::SDL INTERFACE IMPORTED)
  set_target_properties(PkgConfig::SDL PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${SDL_STATIC_INCLUDE_DIRS}"
    INTERFACE_COMPILE_OPTIONS "${SDL_STATIC_CFLAGS_OTHER}"
    INTERFACE_LINK_LIBRARIES "${SDL_STATIC_LDFLAGS};${LCDRIVE_STATIC_EXTRA_LIBS}")
endif()

function(lcdrive_platform_targets)
  if(LCDRIVE_STATIC)
    target_link_options(lcdrive PRIVATE -static)
    set_target_properties(lcdrive PROPERTIES OUTPUT_NAME lcdrive SUFFIX .gpe)
  endif()
endfunction()
