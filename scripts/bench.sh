#!/usr/bin/env bash
# The benchmarks (bench/README.md) on a private PostgreSQL, beside psql and the sqlite3 shell. Installs
# nothing: needs what scripts/deps.sh --test installs, plus psql and sqlite3.
#   scripts/bench.sh                     both, with their defaults
#   scripts/bench.sh obsah [MiB ...]     a file's content in and out (default: 1 64 512 1024 2048 4096)
#   scripts/bench.sh slozka [files]      a large folder in the window (default: 100000)
# QVL_BENCH_BUILD_DIR chooses the build folder (default build-bench). The content benchmark keeps its files
# in the temporary folder (TMPDIR, else /tmp): the largest size needs about six times its size free there.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in psql sqlite3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (packages postgresql-client, sqlite3)" >&2; exit 1; }
done

co=${1:-vse}
case "$co" in
obsah | slozka) shift ;;
vse) ;;
*) echo "usage: scripts/bench.sh [obsah [MiB ...] | slozka [files]]" >&2; exit 2 ;;
esac
velikosti=() soubory=()
if [ "$co" = slozka ]; then soubory=("$@"); else velikosti=("$@"); fi
if [ ${#velikosti[@]} -eq 0 ]; then velikosti=(1 64 512 1024 2048 4096); fi

build=${QVL_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVL_BUILD_TESTS=OFF -DQVL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target bench_obsah bench_slozka

if [ "$co" != slozka ]; then
    nejvetsi=0
    for m in "${velikosti[@]}"; do [ "$m" -gt "$nejvetsi" ] && nejvetsi=$m; done
    volno=$(df -Pm "${TMPDIR:-/tmp}" | awk 'NR==2 {print $4}')
    if [ "$volno" -lt $((nejvetsi * 6)) ]; then
        echo "${TMPDIR:-/tmp} has $volno MiB free; $nejvetsi MiB needs about $((nejvetsi * 6))" >&2
        exit 1
    fi
fi

source scripts/pg-test-server.sh
pg_test_start
trap pg_test_stop EXIT
uptime
if [ "$co" != slozka ]; then "$build/bench/bench_obsah" "${velikosti[@]}"; fi
if [ "$co" != obsah ]; then QT_QPA_PLATFORM=offscreen "$build/bench/bench_slozka" "${soubory[@]}"; fi
