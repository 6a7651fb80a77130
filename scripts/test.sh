#!/usr/bin/env bash
# Installs what is missing, builds qvl, starts a private PostgreSQL on 127.0.0.1 and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
scripts/build.sh -DQVL_WERROR=ON

source scripts/pg-test-server.sh
pg_test_start
trap pg_test_stop EXIT

export QVL_TEST_PG_REQUIRED=1
cd build
ctest --output-on-failure --timeout 900 "$@"
