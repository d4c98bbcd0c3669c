# Debian's release architectures besides amd64, each with its GNU triplet
# (the cross compiler's prefix) and qemu-user's name for its processor.
set(ORVEX_DEBIAN_ARCHES
    "arm64:aarch64-linux-gnu:aarch64"
    "armel:arm-linux-gnueabi:arm"
    "armhf:arm-linux-gnueabihf:arm"
    "i386:i686-linux-gnu:i386"
    "mips64el:mips64el-linux-gnuabi64:mips64el"
    "ppc64el:powerpc64le-linux-gnu:ppc64le"
    "s390x:s390x-linux-gnu:s390x")

# orvex_debian_arch(ARCH TRIPLET QEMU): the triplet and qemu's processor
# name for Debian's ARCH, in the variables named; fails on any other name.
function(orvex_debian_arch arch triplet_var qemu_var)
  foreach(entry ${ORVEX_DEBIAN_ARCHES})
    string(REPLACE ":" ";" fields "${entry}")
    list(GET fields 0 name)
    if(name STREQUAL "${arch}")
      list(GET fields 1 triplet)
      list(GET fields 2 qemu)
      set(${triplet_var} ${triplet} PARENT_SCOPE)
      set(${qemu_var} ${qemu} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "\"${arch}\" is not one of Debian's other release architectures: give "
                      "one of arm64, armel, armhf, i386, mips64el, ppc64el, s390x")
endfunction()
