# 32-bit Windows with MinGW-w64 (posix threads), tests run under wine
# (needs wine32:i386 besides wine64).
#   cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw32.cmake
# Prefer scripts/cross.sh win32, which also manages the wine prefix.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VELTRIN_MINGW_TRIPLE i686-w64-mingw32)
# SSE2 double arithmetic instead of the x87 default: x87 keeps excess
# precision, so floating-point results (e.g. time allocation) would differ in
# the last digit from every other build. Needs a CPU with SSE2 (any since 2001).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingwCommon.cmake)
