#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing qvl need; skips what is there.
set -euo pipefail

packages=(cmake g++ make ninja-build lld pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc tdsodbc unixodbc
    libsqlite3-dev libpq-dev libsodium-dev libicu-dev libglib2.0-dev qt6-translations-l10n shared-mime-info
    fonts-dejavu-core)
if [ "${1:-}" = "--test" ]; then
    packages+=(postgresql postgresql-client sqlite3 xvfb xauth imagemagick desktop-file-utils clang-format)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
