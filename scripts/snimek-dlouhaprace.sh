#!/bin/sh
# A picture of the main window while a 1 GiB file is being added on SQLite, with a menu opened meanwhile:
#   xvfb-run -a -s "-screen 0 1300x800x24" scripts/snimek-dlouhaprace.sh build/qvl docs/okno/dlouhaprace.png
# Runs the real program from a program folder of its own (its own settings and SQLite database) and drives
# it with xdotool as a person would: the first start's notice, a new folder (F7), "soubory" › "přidat
# soubor" with the file's path, then the menu "složky" while the file moves. Xvfb has no window manager:
# each new window is given the keyboard by hand.
set -eu

program=$(readlink -f "$1")
snimek=$(readlink -f "$2")
slozka=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$slozka"' EXIT

cp "$program" "$slozka/qvl"
# xdotool types ASCII only.
soubor="$slozka/vykresy-2026.bin"
dd if=/dev/urandom of="$soubor" bs=1M count=1024 status=none

"$slozka/qvl" &
pid=$!

# The newest visible window of the program whose title matches.
okno() {
    for _ in $(seq 50); do
        w=$(xdotool search --pid "$pid" --onlyvisible --name "$1" 2>/dev/null | tail -n 1) || true
        if [ -n "$w" ]; then
            echo "$w"
            return
        fi
        sleep 0.2
    done
    echo "no window \"$1\"" >&2
    exit 1
}
klavesy() {
    xdotool windowfocus --sync "$1"
    shift
    xdotool "$@"
}

# The first start without a connection file says it will make the database.
klavesy "$(okno informace)" key Return
hlavni=$(okno 'Quorvel')
sleep 1
klavesy "$hlavni" key F7
klavesy "$(okno 'otázka')" type --delay 30 "Projekty"
klavesy "$(okno 'otázka')" key Return
sleep 1

klavesy "$hlavni" key alt+o
sleep 0.5
xdotool key p
dialog=$(okno 'Otevřít')
klavesy "$dialog" type --delay 10 "$soubor"
klavesy "$dialog" key Return

# While the file moves, the menu "složky" opens.
sleep 6
# The first Alt after the dialog closes may only give the window the keyboard back.
for _ in 1 2 3; do
    klavesy "$hlavni" key alt+s
    sleep 0.8
    # The open menu is a window of its own beside the main one.
    [ "$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | wc -l)" -gt 1 ] && break
done
import -window root "$snimek"
xdotool key Escape

# The add ends by itself; then the program closes as at the end of a session.
sleep 40
kill -TERM "$pid"
wait "$pid" || true
pid=
