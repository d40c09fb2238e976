# Shared part of the Windows toolchains; included by mingw64.cmake and
# mingw32.cmake after they set VELTRIN_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR.
#
# The -posix compilers are used because the plain ones have the win32 thread
# model, without std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER   ${VELTRIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTRIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${VELTRIN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELTRIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Fully static, so the executables import only KERNEL32 and msvcrt and run on a
# bare Windows; a 16 MB main-thread stack for the deep recursion of the search
# (threads started without an explicit size get the same reserve); no link
# time stamp in the header, so that the same sources give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--stack,16777216 -Wl,--no-insert-timestamp")

# ctest runs the Windows executables through wine, in the prefix given as
# VELTRIN_WINEPREFIX (scripts/cross.sh passes build/wineprefix; without it wine
# uses its default ~/.wine). mscoree/mshtml are disabled so a new prefix does
# not try to install Mono or Gecko.
find_program(VELTRIN_WINE NAMES wine)
if(NOT VELTRIN_WINE)
  set(VELTRIN_WINE wine)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
if(VELTRIN_WINEPREFIX)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR WINEPREFIX=${VELTRIN_WINEPREFIX})
endif()
list(APPEND CMAKE_CROSSCOMPILING_EMULATOR ${VELTRIN_WINE})
