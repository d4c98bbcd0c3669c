#!/bin/sh
# Emscripten's GLUT header declares glutSolidCube, but its library has none:
# a program that calls it fails to link, naming it. Expected so, so that
# this fails the day Emscripten supplies it.
# Usage: solid_cube.sh EMCC PROBE_SOURCE
set -u
emcc="$1" source="$2"
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
version=$("$emcc" -dumpversion)
if NODE_PATH=/usr/share/nodejs "$emcc" -sLEGACY_GL_EMULATION=1 "$source" \
    -o "$scratch/probe.js" >"$scratch/said" 2>&1; then
    echo "Emscripten $version now links glutSolidCube. If its cube draws as the viewer's" \
        "(docs/web-faults.md), web/cube.cpp can go, and this check with it."
    exit 1
fi
if ! grep -q 'undefined symbol: glutSolidCube' "$scratch/said"; then
    cat "$scratch/said"
    echo "Emscripten $version failed to link the probe, but not for want of glutSolidCube."
    exit 1
fi
echo "Emscripten $version: glutSolidCube is declared and not there, as known."
