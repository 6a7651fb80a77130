#!/bin/sh
# Pictures of an edit lease as the window shows it, in Czech and in English:
#   xvfb-run -a -s "-screen 0 1024x700x24" scripts/snimek-upravy.sh build docs/okno
# Runs the real program and qvlctl from a program folder of their own (SQLite): qvlctl stores a few files,
# a lease of "Jana" on "PC-12" is put on the first one, as her workstation would have taken it; then the
# window shows the mark with its tool tip under the pointer (upravy-cs.png), and F4 on that file asks
# what to do (upravy-otazka-cs.png). The same with jazyk=english.lng (-en.png).
set -eu

sestaveni=$(readlink -f "$1")
cil=$(readlink -f "$2")
slozka=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$slozka"' EXIT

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

for jazyk in cs en; do
    rm -rf "${slozka:?}"/*
    cp "$sestaveni/qvl" "$sestaveni/qvlctl" "$slozka/"
    mkdir -p "$slozka/lng" "$slozka/vstup"
    cp "$sestaveni"/lng/*.lng "$slozka/lng/"
    printf 'Provider=SQLite;Data Source=%s\n' "$slozka" >"$slozka/mssqlqvl.udl"
    [ "$jazyk" = en ] && printf '[setup]\r\njazyk=english.lng\r\n' >"$slozka/qvl.ini"
    for n in "nabidka-2027.txt" "rozpocet-2027.ods" "smlouva-novak.odt" "zapis-porady.txt"; do
        printf 'Obsah souboru %s\n' "$n" >"$slozka/vstup/$n"
    done
    # The first start makes the database; it ends once the window is there.
    "$slozka/qvl" &
    pid=$!
    okno 'Quorvel' >/dev/null
    sleep 1
    kill -TERM "$pid"
    wait "$pid" || true
    pid=
    (cd "$slozka" && ./qvlctl import vstup --into "Zakázky 2027" >/dev/null)
    sqlite3 "$slozka/qvl.sqlite" "insert into upravy(idsouboru,uzivatel,pocitac,relace,od,obnoveno) select \
        min(id),'Jana','PC-12','snimek',cast(strftime('%s','now') as integer)-1740,cast(strftime('%s','now') as \
        integer) from soubory"

    "$slozka/qvl" &
    pid=$!
    hlavni=$(okno 'Quorvel')
    sleep 1.5
    eval "$(xdotool getwindowgeometry --shell "$hlavni")"
    # The first row of the file grid, under its filter bar: the pointer rests there for the tool tip.
    # A tool tip shows over the active window only; the pointer comes in from beside the row.
    xdotool windowfocus --sync "$hlavni"
    xdotool mousemove $((X + ${RADEK_X:-60} + 40)) $((Y + ${RADEK_Y:-300} + 40))
    sleep 0.3
    xdotool mousemove $((X + ${RADEK_X:-60})) $((Y + ${RADEK_Y:-300}))
    sleep 2.5
    import -window root "$cil/upravy-$jazyk.png"
    xdotool windowfocus --sync "$hlavni" key F4
    sleep 1.5
    import -window root "$cil/upravy-otazka-$jazyk.png"
    xdotool key Escape
    sleep 0.5
    kill -TERM "$pid"
    wait "$pid" || true
    pid=
done
