#!/usr/bin/env bash
# Installs what is missing, builds qvl and starts it from its build folder on the embedded SQLite database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec build/qvl
