# 32-bit ARM Linux (hard float), statically linked, tests run under
# qemu-arm-static (binfmt_misc is not assumed, so the emulator is explicit).
#   cmake -S . -B build/arm -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER   arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No notes on the argument-passing change of GCC 7.1: the program is linked
# statically and never mixes code built by older compilers.
set(CMAKE_C_FLAGS_INIT "-Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(VELTRIN_QEMU_ARM NAMES qemu-arm-static)
if(NOT VELTRIN_QEMU_ARM)
  set(VELTRIN_QEMU_ARM qemu-arm-static)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELTRIN_QEMU_ARM})
