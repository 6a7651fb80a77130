#!/usr/bin/env bash
# Installs what is missing, builds qvl, starts private PostgreSQL servers on 127.0.0.1 and runs every test,
# as many at once as the machine has cores.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
scripts/build.sh -DQVL_WERROR=ON

jobs=$(nproc)
source scripts/pg-test-server.sh
pg_test_start "$jobs"
trap pg_test_stop EXIT

export QVL_TEST_PG_REQUIRED=1
cd build
ctest --output-on-failure --timeout 900 --parallel "$jobs" "$@"
