# 64-bit Windows with MinGW-w64 (posix threads), tests run under wine.
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw64.cmake
# Prefer scripts/cross.sh win64, which also manages the wine prefix.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELTRIN_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingwCommon.cmake)
