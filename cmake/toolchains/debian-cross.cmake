# Another of Debian's release architectures, built with Debian's cross
# compiler for it and run here through qemu-user. The architecture is
# Debian's name for it: -DORVEX_DEBIAN_ARCH=arm64 (the presets set it).
# The emulator is named outright, since a container may have no binfmt_misc
# to find it by itself; it takes the target's C library from the cross
# compiler's own tree.

# CMake's own test builds read this file too, and must be told the choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVEX_DEBIAN_ARCH ORVEX_HANDLERS_ONLY)
include(${CMAKE_CURRENT_LIST_DIR}/../DebianArches.cmake)
orvex_debian_arch("${ORVEX_DEBIAN_ARCH}" triplet qemu root cpu)
# The mouse handlers' tests need no library of the architecture's but the
# C and C++ runtimes, which the cross compiler's own tree holds.
if(NOT ORVEX_HANDLERS_ONLY)
  set(ORVEX_TARGET_ROOT "${root}")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${qemu})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu}-static -L /usr/${triplet})
if(cpu)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu ${cpu})
endif()

# The cross compiler's own tree, and the system's, where Debian's multiarch
# packages put the architecture's libraries (/usr/lib/TRIPLET).
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} /)
# pkg-config reads the architecture's own .pc files, not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${triplet}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Where the architecture's libraries cannot be installed beside the
# machine's own, a private root of its packages (architectures.txt says
# which; scripts/lib/roots.sh's ensure_target_root makes it) holds them:
# found there, linked there, and run there by qemu.
if(ORVEX_TARGET_ROOT)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${ORVEX_TARGET_ROOT})
  set(ENV{PKG_CONFIG_LIBDIR} ${ORVEX_TARGET_ROOT}/usr/lib/${triplet}/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${ORVEX_TARGET_ROOT})
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
         " -Wl,-rpath-link,${ORVEX_TARGET_ROOT}/usr/lib/${triplet}"
         " -Wl,-rpath-link,${ORVEX_TARGET_ROOT}/lib/${triplet}")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu}-static -L ${ORVEX_TARGET_ROOT})
endif()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
