#!/bin/sh
# Measures the real back ends against minimal ncurses and SDL2 programs in the same run:
#   start-up to the first shown screen (from main, and for the whole program from its launch),
#   the CPU the idle main menu costs, and the bytes the terminal is sent per typed character.
# Usage: bench/backends.sh BUILD_DIRECTORY [RUNS]
# Needs python3 (for the pseudo-terminal), and for the window xvfb-run, xdotool.
set -eu
bench_directory=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: $0 BUILD_DIRECTORY [RUNS]}" && pwd)
runs=${2:-10}
program=$build/quillfern
startup=$build/bench/bench_backends_startup
minimal_ncurses=$build/bench/bench_backends_minimal_ncurses
minimal_sdl=$build/bench/bench_backends_minimal_sdl
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

echo "== terminal"
python3 "$bench_directory/backends_terminal.py" startup "$runs" "$program" "$minimal_ncurses"
ours=$(python3 "$bench_directory/backends_terminal.py" first-frame "$runs" "$startup" terminal exit)
theirs=$(python3 "$bench_directory/backends_terminal.py" first-frame "$runs" "$minimal_ncurses")
echo "terminal start-up, main to the first frame: host + console + title $ours ms, minimal ncurses $theirs ms"
python3 "$bench_directory/backends_terminal.py" session 1 "$program"

if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    echo "== window (Xvfb, 1024 x 768)"
    cat > window.sh <<SH
set -eu
# The middle one of $runs first frames the command reports (of an even count, the lower).
first_frame() {
    i=0; while [ \$i -lt $runs ]; do "\$@" 2>&1 >/dev/null | sed -n 's/^first frame \([0-9.]*\) ms$/\1/p'; i=\$((i + 1)); done | sort -n | awk '{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }'
}
ours=\$(first_frame "$startup" window exit)
theirs=\$(first_frame "$minimal_sdl")
echo "window start-up, main to the first frame: host + console + title \$ours ms, minimal SDL2 \$theirs ms"
"$program" --display=window >/dev/null 2>&1 &
pid=\$!
window=\$(xdotool search --sync --onlyvisible --name '^Quillfern Personal Finance\$' | head -1)
xdotool windowfocus --sync \$window
xdotool key --window \$window Shift_L
sleep 1
before=\$(awk '{ print \$14 + \$15 }' /proc/\$pid/stat)
sleep 10
after=\$(awk '{ print \$14 + \$15 }' /proc/\$pid/stat)
ticks=\$(getconf CLK_TCK)
echo "window idle main menu: \$(awk -v used=\$((after - before)) -v ticks=\$ticks 'BEGIN { printf "%.2f", 100 * used / ticks / 10 }') % of a core over 10 s"
peak=\$(awk '/VmHWM/ { print \$2 }' /proc/\$pid/status)
echo "window peak memory: \$peak kB"
xdotool key --window \$window 0 2>/dev/null || true
wait \$pid
SH
    xvfb-run -a -s '-screen 0 1024x768x24' sh window.sh
fi
