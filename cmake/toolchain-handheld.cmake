# Cross compiling lcdrive for 32-bit ARM Linux with a GNU cross toolchain: the
# handheld's own (arm-open2x-linux-, arm-linux-) or Debian's arm-linux-gnueabi-.
#
#   cmake -S . -B build/gp2x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-handheld.cmake \
#     -DLCDRIVE_CROSS_PREFIX=/opt/device-toolchain/bin/arm-open2x-linux- \
#     -DLCDRIVE_SYSROOT=/opt/device-toolchain/sysroot
#
# LCDRIVE_CROSS_PREFIX is put in front of gcc and g++ (it may hold a path).
# LCDRIVE_SYSROOT is the target's root with its headers and libraries, SDL 1.2
# and SDL_image 1.2 among them; without it the compiler's own default is used,
# with Debian's multiarch places (/usr/lib/<target>) for pkg-config.
# LCDRIVE_PKG_CONFIG_LIBDIR replaces the list of places where pkg-config looks
# for .pc files when a toolchain keeps them somewhere of its own.
# The platform binding defaults to the handheld's.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

# CMake reads this file again for every compiler check, in projects of its own
# that see only the variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  LCDRIVE_CROSS_PREFIX LCDRIVE_SYSROOT LCDRIVE_PKG_CONFIG_LIBDIR)

if(NOT LCDRIVE_CROSS_PREFIX)
  message(FATAL_ERROR "Give the cross toolchain's prefix, e.g. -DLCDRIVE_CROSS_PREFIX=arm-open2x-linux-")
endif()
set(CMAKE_C_COMPILER ${LCDRIVE_CROSS_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${LCDRIVE_CROSS_PREFIX}g++)

# The target name, e.g. arm-linux-gnueabi: the prefix without its directory
# and its final dash. Debian keeps a target's libraries under lib/<target>.
get_filename_component(cross_target ${LCDRIVE_CROSS_PREFIX} NAME)
string(REGEX REPLACE "-$" "" cross_target "${cross_target}")
set(CMAKE_LIBRARY_ARCHITECTURE ${cross_target})

if(LCDRIVE_SYSROOT)
  set(CMAKE_SYSROOT ${LCDRIVE_SYSROOT})
  set(CMAKE_FIND_ROOT_PATH ${LCDRIVE_SYSROOT})
  set(target_root ${LCDRIVE_SYSROOT})
else()
  set(target_root "")
endif()

# Headers, libraries and packages come from the target's root only; the
# programs run during the build (pkg-config among them) are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
if(LCDRIVE_SYSROOT)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endif()

# pkg-config must never answer with the build machine's own SDL: it reads only
# the target's .pc files, and puts the root in front of the paths they give.
if(LCDRIVE_PKG_CONFIG_LIBDIR)
  set(pkg_config_libdir ${LCDRIVE_PKG_CONFIG_LIBDIR})
else()
  set(pkg_config_libdir
    ${target_root}/usr/lib/${cross_target}/pkgconfig
    ${target_root}/usr/lib/pkgconfig
    ${target_root}/usr/share/pkgconfig
    ${target_root}/usr/local/lib/pkgconfig)
endif()
string(REPLACE ";" ":" pkg_config_libdir "${pkg_config_libdir}")
set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_libdir}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${target_root}")

set(LCDRIVE_PLATFORM handheld CACHE STRING "Platform binding: desktop, handheld or web")
