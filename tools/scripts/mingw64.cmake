# Cross-building for 64-bit Windows with Debian's mingw-w64 (POSIX threads).
# Used for SDL2, libpng and SKAVO alike (tools/windows.sh):
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/scripts/mingw64.cmake ...
# SKAVO_WINDOWS_PREFIX is where the cross-built libraries are installed;
# it defaults to build-windows/deps/prefix in this source tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SKAVO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SKAVO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SKAVO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SKAVO_MINGW}-windres)

if(NOT SKAVO_WINDOWS_PREFIX)
  get_filename_component(SKAVO_WINDOWS_PREFIX ${CMAKE_CURRENT_LIST_DIR}/../../build-windows/deps/prefix ABSOLUTE)
endif()
# Try-compile projects see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SKAVO_WINDOWS_PREFIX)

# Headers, libraries and packages from the MinGW tree and the prefix only;
# programs (pkg-config, windres) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SKAVO_MINGW} ${SKAVO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the Windows libraries' files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${SKAVO_WINDOWS_PREFIX}/lib/pkgconfig:/usr/${SKAVO_MINGW}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
