# The web build: Emscripten's own toolchain file, found beside the emcc on
# PATH (Debian's package keeps it in /usr/share/emscripten).
find_program(ORVEX_EMCC emcc REQUIRED)
file(REAL_PATH "${ORVEX_EMCC}" ORVEX_EMCC_REAL)
get_filename_component(ORVEX_EMSCRIPTEN_ROOT "${ORVEX_EMCC_REAL}" DIRECTORY)
include("${ORVEX_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# Debian's emcc runs its JavaScript optimiser with Node.js, which must find
# Debian's acorn where Debian keeps Node's modules; a Node.js from
# elsewhere does not look there by itself.
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
