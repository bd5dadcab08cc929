#!/bin/sh
# Makes the README's screenshots from headless runs of the program: the title screen, the main
# menu, a worksheet of four expenses whose third week spends more than the salary, and the same
# budget printed to a PDF document, its first page rendered by pdftoppm (poppler-utils). Each run
# stops where its picture is taken, so the program ends with status 3 (the key script ran out
# while it waited for a key) after writing the PNG; any other status is a failure. The clock
# stands still, so the pictures are the same on every run.
# Usage: docs/make-screenshots.sh [PROGRAM]      (default build/quillfern)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$(dirname "${1:-$here/../build/quillfern}")" && pwd)/$(basename "${1:-quillfern}")
[ -x "$program" ] || { echo "no program at $program; build it first" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$here/../READAT.TXT" "$scratch/"
cd "$scratch"

# shot NAME KEYS: the screen the program shows once KEYS are typed, as docs/NAME.png.
shot() {
    printf '%s' "$2" > keys.txt
    status=0
    "$program" --display=headless --keys=keys.txt --clock=2002-03-04T10:15:42.00 \
        --png="$here/$1.png" 2>/dev/null || status=$?
    if [ "$status" -ne 3 ]; then
        echo "$1: the program ended with status $status before the picture" >&2
        exit 1
    fi
    echo "docs/$1.png"
}

# week N AMOUNT: that week's question answered, then its amount.
week() { printf '%s{Enter}%s{Enter}' "$1" "$2"; }

shot title ''
# A shift alone ends the title's wait without typing anything.
shot menu '{Shift}'
budget="{Shift}1$(printf '1800{Enter}')\
RENT{Enter}$(week 1 950)$(week 2 950)$(week 3 950)$(week 4 950)0{Enter}\
FOOD{Enter}$(week 1 120)$(week 2 135.5)$(week 3 98.25)$(week 4 110)0{Enter}\
CAR REPAIR{Enter}$(week 3 1250)0{Enter}\
GAS{Enter}$(week 1 45)$(week 2 45)$(week 3 45)$(week 4 45)0{Enter}\
{Enter}"
shot worksheet "$budget"

# The budget printed (the edit question left with 0, then PRINT BUDGET and EXIT) on A4.
printf '%s0{Enter}40' "$budget" > keys.txt
LC_PAPER=C "$program" --display=headless --keys=keys.txt --clock=2002-03-04T10:15:42.00 \
    --printer=printout.pdf
pdftoppm -png -r 80 -f 1 -l 1 -singlefile printout.pdf "$here/printout"
echo "docs/printout.png"
