#!/bin/sh
# A picture of the main window while a 1 GiB file is being added on SQLite, with a menu opened meanwhile:
#   xvfb-run -a -s "-screen 0 1300x800x24" scripts/snimek-dlouhaprace.sh build/qvl docs/okno/dlouhaprace.png
# Runs the real program from a program folder of its own (its own settings and SQLite database) and drives
# it with xdotool as a person would: a new folder, "přidat soubor", the file's path, then the menu
# "složky" while the file moves.
set -eu

program=$(readlink -f "$1")
snimek=$(readlink -f "$2")
slozka=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$slozka"' EXIT

cp "$program" "$slozka/qvl"
dd if=/dev/urandom of="$slozka/výkresy 2026.bin" bs=1M count=1024 status=none

"$slozka/qvl" &
pid=$!

# The window of the program, once it is there.
okno=
for _ in $(seq 100); do
    okno=$(xdotool search --pid "$pid" --onlyvisible --name 'qvl' 2>/dev/null | head -n 1) || true
    [ -n "$okno" ] && break
    sleep 0.2
done
[ -n "$okno" ] || { echo "the window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$okno"
sleep 1

# A folder to add into: F7, its name, Enter.
xdotool key --window "$okno" F7
sleep 0.8
xdotool type --delay 40 "Projekty"
xdotool key Return
sleep 1

# "soubory" › "přidat soubor", the path typed into the file dialog.
xdotool key --clearmodifiers alt+o
sleep 0.5
xdotool key p
sleep 1.5
xdotool type --delay 20 "$slozka/výkresy 2026.bin"
xdotool key Return

# While the file moves, the menu "složky" opens.
sleep 2.5
xdotool key --clearmodifiers alt+s
sleep 0.6
import -window root "$snimek"
xdotool key Escape

# The add ends by itself; then the program closes as at the end of a session.
sleep 12
kill -TERM "$pid"
wait "$pid" || true
