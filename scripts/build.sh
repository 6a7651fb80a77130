#!/usr/bin/env bash
# Configures and builds qvl in ./build (extra arguments go to cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
# A compiler cache, when the machine has one, makes rebuilds of other checkouts quick.
cache=()
if command -v ccache >/dev/null; then
    cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Ninja schedules the many small steps of the tests better than make; a folder made by make stays with it.
generator=()
if command -v ninja >/dev/null && [ ! -f build/CMakeCache.txt ]; then
    generator=(-G Ninja)
fi
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cache[@]}" "$@" >/dev/null
cmake --build build --parallel "$(nproc)"
