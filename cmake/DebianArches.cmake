# Debian's release architectures besides amd64, from the table that the
# scripts read too (architectures.txt).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/architectures.txt ORVEX_DEBIAN_ARCHES REGEX "^[a-z0-9]+ ")
list(REMOVE_AT ORVEX_DEBIAN_ARCHES 0)

# orvex_debian_arch(ARCH TRIPLET QEMU [ROOT [CPU]]): the GNU triplet and
# qemu's processor name for Debian's ARCH, in the variables named; in ROOT
# the private root its libraries are unpacked in, or "" where they are
# installed beside the machine's own; in CPU the processor model qemu
# emulates for it, or "" for qemu's default. Fails on any other name.
function(orvex_debian_arch arch triplet_var qemu_var)
  set(names "")
  foreach(entry ${ORVEX_DEBIAN_ARCHES})
    string(REGEX REPLACE " +" ";" fields "${entry}")
    list(GET fields 0 name)
    list(APPEND names ${name})
    if(name STREQUAL "${arch}")
      list(GET fields 1 triplet)
      list(GET fields 2 qemu)
      list(GET fields 3 viewer)
      list(GET fields 4 cpu)
      set(${triplet_var} ${triplet} PARENT_SCOPE)
      set(${qemu_var} ${qemu} PARENT_SCOPE)
      if(ARGC GREATER 3)
        set(root "")
        if(viewer STREQUAL "root")
          get_filename_component(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../build/deps/root-${arch}
                                 ABSOLUTE)
        endif()
        set(${ARGV3} "${root}" PARENT_SCOPE)
      endif()
      if(ARGC GREATER 4)
        if(cpu STREQUAL "-")
          set(cpu "")
        endif()
        set(${ARGV4} "${cpu}" PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
  string(REPLACE ";" ", " names "${names}")
  message(FATAL_ERROR "\"${arch}\" is not one of Debian's other release architectures: give "
                      "one of ${names}")
endfunction()
