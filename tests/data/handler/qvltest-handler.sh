#!/bin/sh
# A desktop handler for the tests of opening stored files: does to the file it is given what the file
# "instrukce" in $QVL_TEST_HANDLER says, and notes the path it got in "cesty".
#   pripojit  append bytes          prepsat  overwrite the first byte, keeping the size
#   nic       leave it alone        predat   end at once, append later, once "pokracuj" appears
soubor="$1"
d="$QVL_TEST_HANDLER"
printf '%s\n' "$soubor" >>"$d/cesty"
case "$(cat "$d/instrukce" 2>/dev/null)" in
pripojit)
    printf ' a ještě něco' >>"$soubor"
    ;;
prepsat)
    printf 'X' | dd of="$soubor" bs=1 seek=0 count=1 conv=notrunc 2>/dev/null
    ;;
predat)
    (
        i=0
        while [ ! -e "$d/pokracuj" ] && [ "$i" -lt 1200 ]; do
            sleep 0.05
            i=$((i + 1))
        done
        [ -e "$d/pokracuj" ] && printf ' později' >>"$soubor"
        touch "$d/hotovo"
    ) </dev/null >/dev/null 2>&1 &
    ;;
esac
exit 0
