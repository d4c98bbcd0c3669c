#pragma once

// The Emscripten a probe was built with, as its first line, which the
// checks name and choose their expectations by.

#include <cstdio>

// Newer Emscriptens keep the version here; older ones define it on the
// compiler's command line.
#if __has_include(<emscripten/version.h>)
#include <emscripten/version.h>
#endif

inline void printEmscriptenVersion()
{
    std::printf("emscripten %d.%d.%d\n", __EMSCRIPTEN_major__, __EMSCRIPTEN_minor__,
                __EMSCRIPTEN_tiny__);
}
