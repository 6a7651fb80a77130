#!/usr/bin/env bash
# Measures storing and reading a file's content (bench/bench_obsah) against psql and the sqlite3 shell on a
# private PostgreSQL. Installs nothing: needs what scripts/deps.sh --test installs, plus psql and sqlite3.
#   scripts/bench.sh [MiB ...]       default: 1 64 512
# QVL_BENCH_BUILD_DIR chooses the build folder (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in psql sqlite3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (packages postgresql-client, sqlite3)" >&2; exit 1; }
done
if [ $# -eq 0 ]; then set -- 1 64 512; fi

build=${QVL_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVL_BUILD_TESTS=OFF -DQVL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target bench_obsah

source scripts/pg-test-server.sh
pg_test_start
trap pg_test_stop EXIT
"$build/bench/bench_obsah" "$@"
