#!/usr/bin/env bash
# Builds the tests that need no window (ctest label "core") with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own (./build-sanitize, or $QVL_SANITIZE_DIR), starts
# private PostgreSQL servers on 127.0.0.1 and runs them; any sanitizer report fails the test that met it.
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test

dir=${QVL_SANITIZE_DIR:-build-sanitize}
cache=()
if command -v ccache >/dev/null; then
    cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
generator=()
if command -v ninja >/dev/null && [ ! -f "$dir/CMakeCache.txt" ]; then
    generator=(-G Ninja)
fi
# Warnings are the test command's to refuse: with the sanitizers' code in it, GCC's flow warnings
# (-Warray-bounds in Qt's own headers) report bounds that the instrumentation made up. -O1 is what the
# sanitizers are made for: their reports stay exact, and it builds quicker than -O2.
cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DQVL_SANITIZE=ON -DQVL_WERROR=OFF \
    -DQVL_BUILD_BENCH=OFF "${cache[@]}" >/dev/null
cmake --build "$dir" --target qvl-testy-core --parallel "$(nproc)"

jobs=$(nproc)
source scripts/pg-test-server.sh
pg_test_start "$jobs"
trap pg_test_stop EXIT

# The first report ends the process with a failure, and says where it came from.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QVL_TEST_PG_REQUIRED=1
cd "$dir"
ctest -L core --output-on-failure --timeout 900 --parallel "$jobs" "$@"
