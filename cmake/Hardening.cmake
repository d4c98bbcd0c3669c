# How a distribution builds the binary: with Debian's hardening flags, so
# that lintian finds nothing to say about it, and with no build path inside,
# so that two builds of one source in two folders give the same bytes.
option(ORVEX_HARDEN "Build with Debian's hardening flags" OFF)
option(ORVEX_REPRODUCIBLE "Keep build paths out of the binaries" OFF)

# Written out, not taken from dpkg-buildflags, which also sets the
# optimisation, debug information and warnings that the presets choose.
if(ORVEX_HARDEN)
  add_compile_options(-D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection)
  # Control-flow protection is each processor's own: CET on x86, branch
  # protection on arm64.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
    add_compile_options(-fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    add_compile_options(-mbranch-protection=standard)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
if(ORVEX_REPRODUCIBLE)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
endif()
