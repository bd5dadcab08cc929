#!/bin/sh
# Measures the real back ends against minimal ncurses and SDL2 programs in the same run:
#   start-up to the first shown screen (from main, and for the whole program from its launch),
#   the CPU the idle main menu costs, and the bytes the terminal is sent per typed character.
# Usage: bench/backends.sh BUILD_DIRECTORY [RUNS]
# Needs python3 (for the pseudo-terminal), and for the window xvfb-run, xdotool.
set -eu
build=$(cd "${1:?usage: $0 BUILD_DIRECTORY [RUNS]}" && pwd)
runs=${2:-10}
program=$build/quillfern
startup=$build/bench/bench_backends_startup
minimal_ncurses=$build/bench/bench_backends_minimal_ncurses
minimal_sdl=$build/bench/bench_backends_minimal_sdl
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# The terminal side runs in a pseudo-terminal of 80 x 30, driven from Python.
cat > terminal.py <<'PY'
import os, pty, select, struct, sys, time, fcntl, termios, statistics

def spawn(argv):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "tmux-256color"
        os.environ["LANG"] = "C.UTF-8"
        os.environ.pop("DISPLAY", None)
        os.execv(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 80, 0, 0))
    return pid, fd

def read_for(fd, seconds):
    data = b""
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0: return data
        ready, _, _ = select.select([fd], [], [], left)
        if not ready: return data
        try: chunk = os.read(fd, 65536)
        except OSError: return data
        if not chunk: return data
        data += chunk

def read_until(fd, marker, seconds=10):
    data = b""
    end = time.monotonic() + seconds
    while marker not in data and time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.01)
        if ready:
            try: chunk = os.read(fd, 65536)
            except OSError: break
            if not chunk: break
            data += chunk
    return data

def settle(fd):
    # Everything the terminal is sent until 0.2 s pass with nothing more.
    data = b""
    while True:
        chunk = read_for(fd, 0.2)
        if not chunk: return data
        data += chunk

def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

def finish(pid, fd):
    try: os.kill(pid, 15)
    except ProcessLookupError: pass
    read_for(fd, 0.3)
    os.waitpid(pid, 0)
    os.close(fd)

def launch_to_marker(argv, marker):
    started = time.monotonic()
    pid, fd = spawn(argv)
    read_until(fd, marker)
    elapsed = (time.monotonic() - started) * 1000
    finish(pid, fd)
    return elapsed

mode, runs = sys.argv[1], int(sys.argv[2])
if mode == "startup":
    program, minimal = sys.argv[3], sys.argv[4]
    ours = [launch_to_marker([program, "--display=terminal"], b"Press") for _ in range(runs)]
    theirs = [launch_to_marker([minimal], b"ABCDEFG") for _ in range(runs)]
    print(f"terminal start-up, launch to the title shown: quillfern median {statistics.median(ours):.1f} ms, "
          f"minimal ncurses median {statistics.median(theirs):.1f} ms")
elif mode == "session":
    program = sys.argv[3]
    pid, fd = spawn([program, "--display=terminal"])
    read_until(fd, b"Press")
    settle(fd)
    os.write(fd, b"x")
    settle(fd)
    before = cpu_seconds(pid); idle_seconds = 10
    time.sleep(idle_seconds)
    used = cpu_seconds(pid) - before
    print(f"terminal idle main menu: {100 * used / idle_seconds:.2f} % of a core over {idle_seconds} s")
    os.write(fd, b"1")
    settle(fd)
    counts = []
    for character in b"1234567890":
        os.write(fd, bytes([character]))
        counts.append(len(settle(fd)))
    print(f"terminal bytes per typed character in a prompt: mean {statistics.mean(counts):.1f}, "
          f"max {max(counts)} (each: {counts})")
    finish(pid, fd)
PY

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# From main to the first frame, in-process, many runs each.
first_frames() {
    i=0
    while [ $i -lt "$runs" ]; do "$@" 2>&1 >/dev/null | sed -n 's/^first frame \([0-9.]*\) ms$/\1/p'; i=$((i + 1)); done | median
}

echo "== terminal"
python3 terminal.py startup "$runs" "$program" "$minimal_ncurses"
ours=$(python3 - "$startup" "$runs" <<'PY'
import os, pty, sys, statistics, re, select
values = []
for _ in range(int(sys.argv[2])):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "tmux-256color"; os.environ["LANG"] = "C.UTF-8"
        os.execv(sys.argv[1], [sys.argv[1], "terminal", "exit"])
    out = b""
    while True:
        try: chunk = os.read(fd, 65536)
        except OSError: break
        if not chunk: break
        out += chunk
    os.waitpid(pid, 0)
    found = re.search(rb"first frame ([0-9.]+) ms", out)
    if found: values.append(float(found.group(1)))
print(f"{statistics.median(values):.2f}")
PY
)
theirs=$(python3 - "$minimal_ncurses" "$runs" <<'PY'
import os, pty, sys, statistics, re
values = []
for _ in range(int(sys.argv[2])):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "tmux-256color"; os.environ["LANG"] = "C.UTF-8"
        os.execv(sys.argv[1], [sys.argv[1]])
    out = b""
    while True:
        try: chunk = os.read(fd, 65536)
        except OSError: break
        if not chunk: break
        out += chunk
    os.waitpid(pid, 0)
    found = re.search(rb"first frame ([0-9.]+) ms", out)
    if found: values.append(float(found.group(1)))
print(f"{statistics.median(values):.2f}")
PY
)
echo "terminal start-up, main to the first frame: host + console + title $ours ms, minimal ncurses $theirs ms"
python3 terminal.py session 1 "$program"

if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    echo "== window (Xvfb, 1024 x 768)"
    cat > window.sh <<SH
set -eu
ours=\$(i=0; while [ \$i -lt $runs ]; do "$startup" window exit 2>&1 >/dev/null | sed -n 's/^first frame \([0-9.]*\) ms$/\1/p'; i=\$((i + 1)); done | sort -n | awk '{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }')
theirs=\$(i=0; while [ \$i -lt $runs ]; do "$minimal_sdl" 2>&1 >/dev/null | sed -n 's/^first frame \([0-9.]*\) ms$/\1/p'; i=\$((i + 1)); done | sort -n | awk '{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }')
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
