# Another of Debian's release architectures, built with Debian's cross
# compiler for it and run here through qemu-user. The architecture is
# Debian's name for it: -DORVEX_DEBIAN_ARCH=arm64 (the presets set it).
# The emulator is named outright, since a container may have no binfmt_misc
# to find it by itself; it takes the target's C library from the cross
# compiler's own tree.

# Debian's name: the GNU triplet, and qemu-user's name for the processor.
set(ORVEX_DEBIAN_ARCHES
    "arm64:aarch64-linux-gnu:aarch64"
    "armel:arm-linux-gnueabi:arm"
    "armhf:arm-linux-gnueabihf:arm"
    "i386:i686-linux-gnu:i386"
    "mips64el:mips64el-linux-gnuabi64:mips64el"
    "ppc64el:powerpc64le-linux-gnu:ppc64le"
    "s390x:s390x-linux-gnu:s390x")

# CMake's own test builds read this file too, and must be told the choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVEX_DEBIAN_ARCH)

set(triplet "")
foreach(entry ${ORVEX_DEBIAN_ARCHES})
  string(REPLACE ":" ";" fields "${entry}")
  list(GET fields 0 arch)
  if(arch STREQUAL "${ORVEX_DEBIAN_ARCH}")
    list(GET fields 1 triplet)
    list(GET fields 2 qemu)
  endif()
endforeach()
if(NOT triplet)
  message(FATAL_ERROR "ORVEX_DEBIAN_ARCH is \"${ORVEX_DEBIAN_ARCH}\": give one of arm64, "
                      "armel, armhf, i386, mips64el, ppc64el, s390x")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${qemu})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu}-static -L /usr/${triplet})

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
