# How a distribution builds the binary: with Debian's hardening flags, so
# that lintian finds nothing to say about it, and with no build path inside,
# so that two builds of one source in two folders give the same bytes.
option(ORVEX_HARDEN "Build with Debian's hardening flags" OFF)
option(ORVEX_REPRODUCIBLE "Keep build paths out of the binaries" OFF)

if(ORVEX_HARDEN)
  add_compile_options(-D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection
                      -fcf-protection)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
if(ORVEX_REPRODUCIBLE)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
endif()
