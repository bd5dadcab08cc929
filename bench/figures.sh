#!/bin/sh
# Every benchmark of the project in one Markdown table, each figure beside its yardstick measured
# in the same run: the idle main menu's CPU, start-up to the first shown screen and the libraries
# a headless start loads, the cost per key, the bytes the terminal is sent per typed character,
# the number conversions, printing a budget to a PDF document and peak memory.
# Builds a release build of its own first. The terminal rows run in a pseudo-terminal and under
# tmux, the window rows under a virtual X server, the browser rows in headless Chromium (the web
# build beside the release build); a row whose tool is missing is skipped with a note. Takes about
# a minute, and a few more for a first web build.
# Usage: bench/figures.sh [BUILD_DIRECTORY]      (default build-release)
# Needs what .ci/run installs: cmake, ninja, python3, /usr/bin/time; tmux; Xvfb and xdotool.
set -eu
source_directory=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_directory/build-release}

# The build's messages are shown only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$source_directory" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUILLFERN_TESTS=OFF -DQUILLFERN_BENCHMARKS=ON && cmake --build "$build"; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
rm -f "$log"
build=$(cd "$build" && pwd)

exec python3 - "$build" "$source_directory" <<'PY'
import json, os, re, shutil, statistics, subprocess, sys, tempfile, time

build, source_directory = sys.argv[1], sys.argv[2]
sys.path.insert(0, f"{source_directory}/bench")
sys.dont_write_bytecode = True  # the source tree stays as it was
from pseudo_terminal import (bytes_per_typed_character, finish, launch_to_marker,
                             pass_the_title_screen, read_to_end, read_until, settle, spawn)

program = f"{build}/quillfern"
bench = f"{build}/bench"
RUNS = 10           # start-up runs of each program, of which the median counts
STARTUP_RUNS = 400  # the same for the headless start, under a millisecond
WINDOW_RUNS = 60    # the same for the window's start, taken in turn with the least SDL2 program's
IDLE_SECONDS = 10   # how long each idle main menu is watched: a clock tick is 0.1 % of it
rows, notes = [], []

def row(what, figure, yardstick, judgement, met):
    rows.append((what, figure, yardstick, judgement, {True: "yes", False: "**no**", None: "-"}[met]))

def skip(what, why):
    notes.append(f"{what}: skipped, {why}")

def ratio(ours, theirs):
    return f"{ours / theirs:.2f} x" if theirs > 0 else "-"

scratch = tempfile.mkdtemp(prefix="quillfern-figures-")
shutil.copy(f"{source_directory}/READAT.TXT", scratch)
os.chdir(scratch)
base_environment = {key: value for key, value in os.environ.items()
                    if key not in ("TMUX", "TMUX_PANE", "DISPLAY", "COMSPEC")}
base_environment.update(LANG="C.UTF-8", TERM="tmux-256color")

# The budget every session types: a salary, two expenses with an amount each, the empty
# description that ends the entry, the edit question answered 0, and the exit. The same keys as
# the NewBudgetToExit run of bench_scripted_run.
SESSION_LINES = ["1500", "RENT", "1", "400", "0", "FOOD", "2", "75.5", "0", "", "0"]
SESSION_SCRIPT = "{Shift}1" + "".join(line + "{Enter}" for line in SESSION_LINES) + "0"

def cpu_seconds(pid):
    """The CPU time a process has used, summed over all its threads (a toolkit's threads do work
    for it too): to the nanosecond from the scheduler where it tells, else in clock ticks, which
    over a few seconds of idling are too coarse to tell much."""
    nanoseconds = 0
    try:
        for thread in os.listdir(f"/proc/{pid}/task"):
            try:
                nanoseconds += int(open(f"/proc/{pid}/task/{thread}/schedstat").read().split()[0])
            except (OSError, ValueError, IndexError):
                pass  # a thread that ended meanwhile
    except OSError:
        pass
    # A kernel without the scheduler's statistics reports 0 for every thread.
    if nanoseconds > 0:
        return nanoseconds / 1e9
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

def peak_kib(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0

def has_ended(pid):
    """Whether a process has ended: gone, or a zombie that its parent (tmux) has yet to reap."""
    try:
        return open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True

def time_peak_kib(argv, **options):
    """Max RSS in KiB of a program run to its end under /usr/bin/time."""
    usage = os.path.join(scratch, "usage.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", usage, *argv], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, **options)
    return int(open(usage).read().split()[-1])

def first_frame(text):
    found = re.search(r"first frame ([0-9.]+) ms", text)
    return float(found.group(1)) if found else None

def wait_for(check, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return True
        time.sleep(0.02)
    return False

def in_terminal_first_frame(argv):
    pid, fd = spawn(argv, base_environment)
    output = read_to_end(fd)
    os.waitpid(pid, 0)
    os.close(fd)
    return first_frame(output.decode("utf-8", "replace"))

def median_of(measure):
    values = [value for value in (measure() for _ in range(RUNS)) if value is not None]
    return statistics.median(values) if values else None

def startup_row(what, ours, theirs, yardstick_name):
    if ours is None or theirs is None:
        skip(what, "no first frame was reported")
        return
    # A back end's start-up is judged against the least program showing the same kind of
    # screen, measured in the same run: at most twice its time.
    row(what, f"{ours:.1f} ms", f"{theirs:.1f} ms ({yardstick_name})",
        f"{ratio(ours, theirs)}; goal ≤ 2 x", ours <= 2 * theirs)

# ---- headless, in-process and whole runs
def headless():
    output = subprocess.run([f"{bench}/bench_idle_menu", str(IDLE_SECONDS)], capture_output=True,
                            text=True, check=False).stdout
    shares = dict(re.findall(r"^(idle main menu|yardstick: plain sleep).*= ([0-9.]+)% of one core",
                             output, re.M))
    if len(shares) == 2:
        menu, sleep = float(shares["idle main menu"]), float(shares["yardstick: plain sleep"])
        row("idle main menu, headless (in-process)", f"{menu:.3f} % of a core",
            f"{sleep:.3f} % (plain sleep)", "goal < 1 %", menu < 1)
    else:
        skip("idle main menu, headless", "bench_idle_menu gave no figures")

    with open("zero.txt", "w") as file:
        file.write("{Shift}0")
    # A start is under a millisecond, so each is measured many times, the program and `true` in
    # turn, both spawned alike (posix_spawn and waitpid, bench/spawn_startup.cpp), so that a burst
    # of the machine's other work falls on both alike.
    # The program is started as a copy written whole, as installing it writes it: the linker
    # writes its output a few KB at a time, and the kernel keeps the pages of a file written so
    # in as many small pieces, each of which a start maps on its own (the same bytes start some
    # 0.07 x `true` slower from the linker's file; the last row shows it).
    installed = os.path.join(scratch, "quillfern")
    with open(program, "rb") as source, open(installed, "wb") as target:
        target.write(source.read())
    os.chmod(installed, 0o755)
    def spawned_startup(path):
        output = subprocess.run([f"{bench}/bench_spawn_startup", str(STARTUP_RUNS), path,
                                 "--display=headless", "--keys=zero.txt"], capture_output=True,
                                text=True, check=False).stdout
        found = dict(re.findall(r"^(command|yardstick: true) ([0-9.]+) ms", output, re.M))
        return (float(found["command"]), float(found["yardstick: true"])) \
            if len(found) == 2 else None
    measured = spawned_startup(installed)
    if measured:
        ours, theirs = measured
        row("start-up, headless: launch, title, menu and exit", f"{ours:.2f} ms",
            f"{theirs:.2f} ms (`true`)", f"{ratio(ours, theirs)}; goal < 100 ms", ours < 100)
        # What a start costs beyond any program's: the loader, the title, the menu and the exit.
        row("start-up, headless, against `true` (both spawned alike)", f"{ours:.2f} ms",
            f"{theirs:.2f} ms (`true`)", f"{ratio(ours, theirs)}; goal ≤ 1.25 x",
            ours <= 1.25 * theirs)
    else:
        skip("start-up, headless", "bench_spawn_startup gave no figures")
    measured = spawned_startup(program)
    if measured:
        ours, theirs = measured
        row("start-up, headless, the program file as the linker wrote it", f"{ours:.2f} ms",
            f"{theirs:.2f} ms (`true`)", ratio(ours, theirs), None)
    # The libraries the same start maps, as the dynamic loader reports them: those of a display,
    # a dump or the PDF printer are opened only when wanted.
    def loaded_libraries(argv):
        report = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, check=False,
                                env=dict(base_environment, LD_DEBUG="files")).stderr
        return sorted({os.path.basename(name).split(".so")[0]
                       for name in re.findall(r"file=(\S+)", report)})
    ours = loaded_libraries([program, "--display=headless", "--keys=zero.txt"])
    theirs = loaded_libraries(["/bin/true"])
    unwanted = [name for name in ours
                if re.match(r"lib(ncurses|tinfo|png|SDL2|cairo)", name)]
    row("libraries a headless start loads", f"{len(ours)}: {', '.join(ours)}",
        f"{len(theirs)}: {', '.join(theirs)} (`true`)",
        "goal: none of terminfo, libpng, SDL2, cairo", not unwanted)

    # The CPU of a scripted key in-process over the soak's long script, against the same script
    # on a host whose frames only copy the 4.8 KB grid.
    from soak import key_script
    with open("soak_keys.txt", "w", encoding="utf-8") as file:
        file.write(key_script(40000, 2002)[0])
    output = subprocess.run([f"{bench}/bench_headless_keys", "soak_keys.txt", "3"],
                            capture_output=True, text=True, check=False).stdout
    found = dict(re.findall(r"^(keys|headless|yardstick: grid copy) ([0-9.]+)", output, re.M))
    headless_micros = None
    if len(found) == 3:
        ours, theirs = float(found["headless"]), float(found["yardstick: grid copy"])
        headless_micros = ours
        row(f"CPU per scripted key, headless, {found['keys']} soak keys (in-process)",
            f"{ours:.2f} µs", f"{theirs:.2f} µs (frames that only copy the grid)",
            f"{ratio(ours, theirs)}; goal ≤ 1.1 x", ours <= 1.1 * theirs)
    else:
        skip("CPU per scripted key, headless", "bench_headless_keys gave no figures")

    # The same over a long typing session, every key one a person types into the worksheet: the
    # line editor's keys, each answer written into the worksheet and its totals drawn again.
    from typing_session import typing_session
    with open("typing_keys.txt", "w", encoding="utf-8") as file:
        file.write(typing_session()[0])
    output = subprocess.run([f"{bench}/bench_headless_keys", "typing_keys.txt", "3"],
                            capture_output=True, text=True, check=False).stdout
    found = dict(re.findall(r"^(keys|headless|yardstick: grid copy) ([0-9.]+)", output, re.M))
    if len(found) == 3:
        ours, theirs = float(found["headless"]), float(found["yardstick: grid copy"])
        row(f"CPU per scripted key, headless, a typing session of {found['keys']} keys "
            "(in-process)", f"{ours:.3f} µs", f"{theirs:.3f} µs (frames that only copy the grid)",
            "goal ≤ 0.5 µs", ours <= 0.5)
    else:
        skip("CPU per scripted key, headless, a typing session",
             "bench_headless_keys gave no figures")

    # The cost of a key: the typed session less the shortest run, over the keys between them.
    output = subprocess.run([f"{bench}/bench_scripted_run", "--benchmark_format=json",
                             "--benchmark_min_time=0.5"], capture_output=True, text=True,
                            check=False).stdout
    times = {entry["name"]: entry["real_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3}[entry["time_unit"]]
             for entry in json.loads(output)["benchmarks"]}
    session_keys = sum(len(line) + 1 for line in SESSION_LINES)
    per_key = (times["NewBudgetToExit"] - times["StartToExit"]) / session_keys
    # A key repeated at the keyboard's fastest rate, 30 a second, comes every 33 ms.
    row("cost per key, scripted session (in-process)", f"{per_key:.1f} µs",
        f"{times['StartToExit']:.1f} µs (a whole start and exit)", "goal < 1000 µs", per_key < 1000)

    output = subprocess.run([sys.executable, f"{source_directory}/bench/soak.py", "--binary", program,
                             "--help-file", f"{source_directory}/READAT.TXT", "--keys", "20000"],
                            capture_output=True, text=True, check=False).stdout
    soaks = re.findall(r"soak: +(\d+) keys +status (-?\d+) .* ([0-9.]+) us/key +cpu ([0-9.]+) us/key "
                       r"+peak ([0-9.]+) MiB", output)
    if soaks:
        keys, status, micros, cpu_micros, _ = soaks[-1]
        soaked = status == "0" and "0 failed" in output
        row(f"cost per key, soak of {keys} random keys (whole program)", f"{float(micros):.1f} µs",
            f"{per_key:.1f} µs (scripted session)", "goal < 1000 µs", float(micros) < 1000 and soaked)
        # The processor time of the same run, start and exit included, beside the in-process
        # figure of the soak's script above (a longer one, so the start weighs less there).
        if headless_micros is not None:
            row(f"CPU per key, soak of {keys} random keys (whole program)",
                f"{float(cpu_micros):.2f} µs", f"{headless_micros:.2f} µs (in-process, soak's script)",
                "goal ≤ 5 µs", float(cpu_micros) <= 5 and soaked)
    else:
        skip("cost per key, soak", "bench/soak.py gave no figures")

    with open("session.txt", "w") as file:
        file.write(SESSION_SCRIPT)
    ours = time_peak_kib([program, "--display=headless", "--keys=session.txt",
                          "--printer=/dev/null"])
    theirs = time_peak_kib(["/bin/true"])
    row("peak memory, headless scripted session", f"{ours / 1024:.1f} MiB",
        f"{theirs / 1024:.1f} MiB (`true`)", f"{ratio(ours, theirs)}; goal < 16 MiB",
        ours < 16 * 1024)

    # A 100 MB BUDGET.DAT of one quoted item that never ends: OPEN BUDGET stops at the longest
    # text with Out of string space, and the memory stays what a session takes.
    huge = os.path.join(scratch, "huge")
    os.mkdir(huge)
    with open(os.path.join(huge, "BUDGET.DAT"), "wb") as file:
        file.write(b'"')
        block = b"Q" * (1 << 20)
        for _ in range(100):
            file.write(block)
    with open(os.path.join(huge, "keys.txt"), "w") as file:
        file.write("20")
    loading = time_peak_kib([program, "--display=headless", "--keys=keys.txt"], cwd=huge)
    shutil.rmtree(huge)
    row("peak memory, loading a 100 MB one-item BUDGET.DAT", f"{loading / 1024:.1f} MiB",
        f"{ours / 1024:.1f} MiB (scripted session)", f"{ratio(loading, ours)}; goal < 16 MiB",
        loading < 16 * 1024)

# ---- the conversions against the C library
def conversions():
    output = subprocess.run([f"{bench}/bench_number_forms", "--benchmark_format=json",
                             "--benchmark_min_time=0.3"], capture_output=True, text=True,
                            check=False).stdout
    times = {entry["name"]: entry["cpu_time"] for entry in json.loads(output)["benchmarks"]}
    yardstick = times["yardstickPrintf"]
    for name, what in (("freeForm", "`formatFree` per call"), ("moneyForm", "`formatMoney` per call"),
                       ("reading", "`parseNumber` per call")):
        ours = times[name]
        row(what, f"{ours:.0f} ns", f"{yardstick:.0f} ns (snprintf \"%.15e\")",
            f"{ratio(ours, yardstick)}; goal ≤ 2 x", ours <= 2 * yardstick)

# ---- printing: a full budget to a PDF document against the same table to a plain file
def printing():
    output = subprocess.run([f"{bench}/bench_print_budget", "--benchmark_format=json",
                             "--benchmark_min_time=0.5"], capture_output=True, text=True,
                            check=False).stdout
    times = {entry["name"]: entry["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1}[entry["time_unit"]]
             for entry in json.loads(output)["benchmarks"]}
    pdf, plain = times["PrintBudgetToPdf"], times["PrintBudgetToPlainFile"]
    row("PRINT BUDGET, 15 full rows, to a PDF (in-process, cairo loaded)", f"{pdf:.1f} ms",
        f"{plain:.1f} ms (the same to a plain file)", f"{ratio(pdf, plain)}; goal < 50 ms", pdf < 50)

    # The first print of a run also loads cairo and the font: the whole program, opening the
    # same budget and printing it once, to a PDF against to a plain file.
    directory = os.path.join(scratch, "printing")
    os.mkdir(directory)
    with open(os.path.join(directory, "BUDGET.DAT"), "w", newline="") as file:
        for expense in range(1, 16):
            amounts = ",".join(f"{expense * 10 + week}.25" for week in range(1, 5))
            file.write(f'"EXPENSE NO. {expense}",{amounts}\r\n')
        file.write("1800\r\n")
    with open(os.path.join(directory, "print.txt"), "w") as file:
        file.write("{Shift}20{Enter}40")
    def run_printing(destination):
        started = time.monotonic()
        subprocess.run([program, "--display=headless", "--keys=print.txt",
                        f"--printer={destination}"], cwd=directory, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        return (time.monotonic() - started) * 1000
    to_pdf = median_of(lambda: run_printing("BUDGET.PDF"))
    to_file = median_of(lambda: run_printing("BUDGET.PRN"))
    row("PRINT BUDGET to a PDF, first of a run (whole program, loading cairo and the font)",
        f"{to_pdf - to_file:.1f} ms more", f"{to_file:.1f} ms (the run printing to a plain file)",
        "goal < 50 ms", to_pdf - to_file < 50)

# ---- the terminal: a pseudo-terminal for the timings and bytes, tmux for the idle menu
def terminal():
    ours = median_of(lambda: launch_to_marker([program, "--display=terminal"], b"Press",
                                                  base_environment))
    theirs = median_of(lambda: launch_to_marker([f"{bench}/bench_backends_minimal_ncurses"],
                                                b"ABCDEFG", base_environment))
    startup_row("start-up, terminal: launch to the title shown", ours, theirs, "minimal ncurses")
    ours = median_of(lambda: in_terminal_first_frame([f"{bench}/bench_backends_startup",
                                                      "terminal", "exit"]))
    theirs = median_of(lambda: in_terminal_first_frame([f"{bench}/bench_backends_minimal_ncurses"]))
    startup_row("start-up, terminal: main to the first frame", ours, theirs, "minimal ncurses")

    # What a typed character costs the terminal: the bytes it is sent (a raw echo sends one), in
    # the whole 80 x 30 screen under two terminal types, in the view of a smaller terminal and in
    # a locale that is not UTF-8.
    def typed_bytes(environment, rows, columns):
        pid, fd = spawn([program, "--display=terminal"], environment, rows, columns)
        pass_the_title_screen(fd)
        counts = bytes_per_typed_character(fd)
        finish(pid, fd)
        return counts
    for what, environment, rows, columns, goal in (
            ("`tmux-256color`", base_environment, 30, 80, 4),
            ("`xterm-256color`", dict(base_environment, TERM="xterm-256color"), 30, 80, 4),
            ("the view of an 80 x 24 terminal", base_environment, 24, 80, 4),
            ("`LANG=C` (not UTF-8)", dict(base_environment, LANG="C"), 30, 80, 32)):
        counts = typed_bytes(environment, rows, columns)
        mean = statistics.mean(counts)
        row(f"bytes sent per typed character in a prompt, terminal, {what}",
            f"{mean:.1f} (max {max(counts)})", "1 (raw echo)", f"goal ≤ {goal}", mean <= goal)

    # The CPU a typed key costs: 200 digits typed one at a time into a prompt, each awaited on
    # the terminal before the next, against a minimal ncurses program echoing them in a colour.
    def cpu_per_key(argv, prepare):
        pid, fd = spawn(argv, base_environment)
        prepare(fd)
        keys = b"1234567890" * 20
        before = cpu_seconds(pid)
        for key in keys:
            os.write(fd, bytes([key]))
            read_until(fd, bytes([key]), 2)
        used = cpu_seconds(pid) - before
        finish(pid, fd)
        return used / len(keys) * 1e6
    def to_the_first_prompt(fd):
        pass_the_title_screen(fd)
        os.write(fd, b"1")
        settle(fd)
    # Five runs of each in turn, in the same pseudo-terminal set-up, so that a burst of the
    # machine's other work falls on both alike.
    ours_runs, theirs_runs = [], []
    for _ in range(5):
        ours_runs.append(cpu_per_key([program, "--display=terminal"], to_the_first_prompt))
        theirs_runs.append(cpu_per_key([f"{bench}/bench_backends_echo_ncurses"], settle))
    ours, theirs = statistics.median(ours_runs), statistics.median(theirs_runs)
    row("CPU per typed key, terminal (`tmux-256color`)", f"{ours:.1f} µs",
        f"{theirs:.1f} µs (minimal ncurses echo)", f"{ratio(ours, theirs)}; goal ≤ 1.2 x",
        ours <= 1.2 * theirs)

    usage = os.path.join(scratch, "usage.txt")
    pid, fd = spawn(["/usr/bin/time", "-f", "%M", "-o", usage,
                     f"{bench}/bench_backends_minimal_ncurses"], base_environment)
    read_to_end(fd)
    os.waitpid(pid, 0)
    os.close(fd)
    minimal_peak = int(open(usage).read().split()[-1])

    if not shutil.which("tmux"):
        skip("idle main menu and peak memory, terminal under tmux", "tmux is not installed")
        return
    tmux = ["tmux", "-L", f"quillfern-figures-{os.getpid()}", "-f", "/dev/null"]
    def run_tmux(*arguments):
        return subprocess.run(tmux + list(arguments), capture_output=True, text=True,
                              env=base_environment, check=False).stdout
    def pane():
        return run_tmux("capture-pane", "-p", "-t", "figures:0")
    def pane_shows(text):
        return text in pane()
    def type_line(line):
        """Types a line and its Enter, then waits for the screen to change and stand still, so
        that each answer goes to its own question however busy the machine is."""
        before = pane()
        if line:
            run_tmux("send-keys", "-t", "figures:0", "-l", line)
        run_tmux("send-keys", "-t", "figures:0", "Enter")
        wait_for(lambda: pane() != before, 2)
        shown = pane()
        while True:
            time.sleep(0.1)
            now = pane()
            if now == shown:
                return
            shown = now
    run_tmux("new-session", "-d", "-s", "figures", "-x", "80", "-y", "30",
             f"exec {program} --display=terminal")
    run_tmux("new-window", "-d", "-t", "figures:1", "exec sleep 600")
    try:
        ours_pid = int(run_tmux("display-message", "-p", "-t", "figures:0", "#{pane_pid}"))
        sleep_pid = int(run_tmux("display-message", "-p", "-t", "figures:1", "#{pane_pid}"))
        if not wait_for(lambda: pane_shows("Press")):
            skip("idle main menu, terminal under tmux", "the title screen never showed")
            return
        run_tmux("send-keys", "-t", "figures:0", "x")
        wait_for(lambda: pane_shows("ENTER CHOICE"))
        time.sleep(0.5)
        ours_before, sleep_before = cpu_seconds(ours_pid), cpu_seconds(sleep_pid)
        time.sleep(IDLE_SECONDS)
        menu = 100 * (cpu_seconds(ours_pid) - ours_before) / IDLE_SECONDS
        sleep = 100 * (cpu_seconds(sleep_pid) - sleep_before) / IDLE_SECONDS
        row("idle main menu, terminal under tmux", f"{menu:.2f} % of a core",
            f"{sleep:.2f} % (plain sleep)", "goal < 1 %", menu < 1)
        run_tmux("send-keys", "-t", "figures:0", "1")
        wait_for(lambda: not pane_shows("ENTER CHOICE"))
        for line in SESSION_LINES:
            type_line(line)
        wait_for(lambda: pane_shows("ENTER CHOICE"))
        ours = peak_kib(ours_pid)
        run_tmux("send-keys", "-t", "figures:0", "0")
        # Only a session that took every key, and so ended at the menu's 0, counts.
        if wait_for(lambda: has_ended(ours_pid)):
            row("peak memory, terminal session under tmux", f"{ours / 1024:.1f} MiB",
                f"{minimal_peak / 1024:.1f} MiB (minimal ncurses)",
                f"{ratio(ours, minimal_peak)}; goal < 16 MiB", ours < 16 * 1024)
        else:
            skip("peak memory, terminal session under tmux", "the session did not end at its 0")
    finally:
        run_tmux("kill-server")

# ---- the window, under a virtual X server of its own
def window():
    if not shutil.which("Xvfb"):
        skip("window rows", "Xvfb is not installed")
        return
    read_end, write_end = os.pipe()
    # -noreset: the server keeps going when its last client leaves, as a desktop's does. Without
    # it the server starts over after each run, and every start, the yardstick's too, first waits
    # some 40 ms for it: the program's run, whose first connection (the benchmark's own) comes
    # before SDL2 is loaded, waited that out in full, where the yardstick loaded SDL2 meanwhile.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    environment = dict(base_environment, DISPLAY=":" + number.decode().strip())
    try:
        if number.strip():
            window_rows(environment)
        else:
            skip("window rows", "the virtual X server did not start")
    finally:
        server.terminate()
        server.wait()

def window_rows(environment):
    def exec_to_frame(argv):
        """From before the exec to the moment the X server holds the frame's pixels (read back
        by a connection of the benchmark's own), so that loading the libraries counts for both
        the program, which loads SDL2 when it opens the window, and the least SDL2 program."""
        before = time.monotonic_ns()
        output = subprocess.run(argv, capture_output=True, text=True, env=environment,
                                check=False).stderr
        found = re.search(r"shown at (\d+) ns", output)
        return (int(found.group(1)) - before) / 1e6 if found else None
    # In turn, so that a burst of the machine's other work falls on both alike: ten of each one
    # after the other had given one side a burst, 1.10 x in one run and 1.16 x in the next.
    ours_runs, theirs_runs = [], []
    for _ in range(WINDOW_RUNS):
        ours_runs.append(exec_to_frame([f"{bench}/bench_backends_startup", "window", "exit"]))
        theirs_runs.append(exec_to_frame([f"{bench}/bench_backends_minimal_sdl"]))
    ours_runs = [value for value in ours_runs if value is not None]
    theirs_runs = [value for value in theirs_runs if value is not None]
    ours = statistics.median(ours_runs) if ours_runs else None
    theirs = statistics.median(theirs_runs) if theirs_runs else None
    if ours is None or theirs is None:
        skip("start-up, window under Xvfb", "no first frame was reported")
    else:
        row("start-up, window under Xvfb: exec to the first frame on the X server",
            f"{ours:.1f} ms", f"{theirs:.1f} ms (minimal SDL2)",
            f"{ratio(ours, theirs)}; goal ≤ 1.1 x", ours <= 1.1 * theirs)

    if not shutil.which("xdotool"):
        skip("idle main menu, cost per key and peak memory, window", "xdotool is not installed")
        return
    def xdotool(*arguments):
        return subprocess.run(["xdotool", *arguments], capture_output=True, text=True,
                              env=environment, check=False, timeout=60).stdout
    def find_window(title):
        found = xdotool("search", "--sync", "--onlyvisible", "--name", f"^{title}$").split()
        return found[0] if found else None
    def focus(window_id):
        # A focused window gets the keys as the keyboard's (XTEST) events; an unfocused one as
        # events sent to it (XSendEvent), which toolkits read differently and which cost
        # differently, so every window typed into is focused first.
        xdotool("windowfocus", "--sync", window_id)
    # Digits at the salary question: each one echoed, none refused (the line holds 255).
    typed = [str(index % 10) for index in range(200)]
    ours_process = subprocess.Popen([program, "--display=window"], env=environment,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
    # Two least SDL2 programs painting a cell a key: one waiting in SDL_WaitEvent, as most SDL
    # programs do, and one waiting as the window does, in its own poll() of the X connection.
    theirs_process = subprocess.Popen([f"{bench}/bench_backends_minimal_sdl", "echo"],
                                      env=environment, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    polling_process = subprocess.Popen([f"{bench}/bench_backends_minimal_sdl", "echo-poll"],
                                       env=environment, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Beneath them, the least X program: a key press read and one cell sent, no toolkit.
    floor_program = f"{bench}/bench_backends_minimal_xcb"
    floor_process = None
    if os.path.exists(floor_program):
        floor_process = subprocess.Popen([floor_program], env=environment,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
    else:
        skip("CPU per typed key, the least X program", "xcb's header was not found")
    try:
        ours_window, theirs_window = find_window("Quillfern Personal Finance"), find_window("minimal")
        polling_window = find_window("minimal-poll")
        floor_window = find_window("minimal-xcb") if floor_process else None
        if ours_window is None or theirs_window is None or polling_window is None:
            skip("idle main menu, cost per key and peak memory, window", "a window never showed")
            return
        focus(ours_window)
        xdotool("key", "--window", ours_window, "Shift_L")
        time.sleep(1)
        ours_before, theirs_before = cpu_seconds(ours_process.pid), cpu_seconds(theirs_process.pid)
        time.sleep(IDLE_SECONDS)
        menu = 100 * (cpu_seconds(ours_process.pid) - ours_before) / IDLE_SECONDS
        waiting = 100 * (cpu_seconds(theirs_process.pid) - theirs_before) / IDLE_SECONDS
        row("idle main menu, window under Xvfb", f"{menu:.3f} % of a core",
            f"{waiting:.3f} % (minimal SDL2 waiting for a key)", "goal ≤ 0.03 %", menu <= 0.03)

        xdotool("key", "--window", ours_window, "1")
        # The digits go to each window in turn, a quarter at a time, so that a burst of the
        # machine's other work falls on all alike; each window is focused before it is typed
        # into and its CPU is read once it has settled.
        typists = [("ours", ours_process.pid, ours_window),
                   ("theirs", theirs_process.pid, theirs_window),
                   ("polling", polling_process.pid, polling_window)]
        if floor_window is not None:
            typists.append(("floor", floor_process.pid, floor_window))
        used = {name: 0.0 for name, _, _ in typists}
        quarter = len(typed) // 4
        for part in range(4):
            keys = typed[part * quarter:(part + 1) * quarter]
            for name, pid, window_id in typists:
                focus(window_id)
                time.sleep(0.3)
                before = cpu_seconds(pid)
                xdotool("key", "--window", window_id, "--delay", "10", *keys)
                time.sleep(0.3)
                used[name] += cpu_seconds(pid) - before
        per_key = {name: 1e6 * seconds / (quarter * 4) for name, seconds in used.items()}
        ours_key, theirs_key, polling_key = per_key["ours"], per_key["theirs"], per_key["polling"]
        row("CPU per typed key, window under Xvfb (a digit echoed at a prompt)",
            f"{ours_key:.0f} µs",
            f"{polling_key:.0f} µs (minimal SDL2 painting a cell a key, waiting as the window does)",
            f"{ratio(ours_key, polling_key)}; goal ≤ 1.0 x", ours_key <= polling_key)
        row("CPU per typed key, the least SDL2 program in SDL_WaitEvent under Xvfb",
            f"{theirs_key:.0f} µs", f"{ours_key:.0f} µs (the window, the row above)",
            f"the window {ratio(ours_key, theirs_key)}", None)
        if "floor" in per_key:
            row("CPU per typed key, the least X program under Xvfb (xcb: a key press "
                "read, one cell sent)", f"{per_key['floor']:.0f} µs",
                f"{ours_key:.0f} µs (the window, the rows above)",
                f"the window {ratio(ours_key, per_key['floor'])}; the floor beneath any toolkit",
                None)
        focus(ours_window)
        xdotool("key", "--window", ours_window, "--delay", "5", *["BackSpace"] * len(typed))

        # The rest of the session: the salary, the expenses, the edit question and the menu.
        # Each character as the key of its key symbol: the digits and capitals are their own.
        keys = [symbol for line in SESSION_LINES
                for symbol in [{".": "period"}.get(c, c) for c in line] + ["Return"]]
        xdotool("key", "--window", ours_window, "--delay", "50", *keys)
        time.sleep(0.5)
        ours = peak_kib(ours_process.pid)
        theirs = peak_kib(theirs_process.pid)
        # Saved first: a sheet left unsaved at EXIT is kept in a recovery file, and the window
        # then names it in a message box that waits to be dismissed.
        xdotool("key", "--window", ours_window, "3")
        time.sleep(0.5)
        xdotool("key", "--window", ours_window, "0")
        try:
            ours_process.wait(timeout=5)
            row("peak memory, window session under Xvfb", f"{ours / 1024:.1f} MiB",
                f"{theirs / 1024:.1f} MiB (minimal SDL2 after the same digits)",
                f"{ratio(ours, theirs)}; goal ≤ 1.15 x", ours <= 1.15 * theirs)
        except subprocess.TimeoutExpired:
            skip("peak memory, window session under Xvfb", "the session did not end at its 0")
    finally:
        for process in (ours_process, theirs_process, polling_process, floor_process):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()

def browser():
    """The web build in headless Chromium (bench/browser.mjs), when emscripten, Chromium, Node.js
    and npm are installed: the site is built beside the release build, web/tests' packages are
    installed from its lock file when missing."""
    missing = [name for name in ("emcmake", "chromium", "node", "npm") if not shutil.which(name)]
    if missing:
        skip("browser rows", f"{', '.join(missing)} not installed")
        return
    web_build = f"{build}-web"
    built = subprocess.run(f"emcmake cmake -S '{source_directory}' -B '{web_build}' -G Ninja && "
                           f"cmake --build '{web_build}' --target site", shell=True,
                           capture_output=True, text=True)
    if built.returncode != 0:
        skip("browser rows", "the web build failed:\n" + built.stdout[-2000:] + built.stderr[-2000:])
        return
    tests = f"{source_directory}/web/tests"
    if not os.path.isdir(f"{tests}/node_modules"):
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=tests, check=True,
                       capture_output=True)
    measured = subprocess.run(["node", f"{source_directory}/bench/browser.mjs"],
                              env={**os.environ, "QUILLFERN_SITE": f"{web_build}/site"},
                              capture_output=True, text=True, timeout=600)
    if measured.returncode != 0 or not measured.stdout.strip():
        skip("browser rows", "bench/browser.mjs gave no figures: " + measured.stderr[-2000:])
        return
    for entry in json.loads(measured.stdout.strip().splitlines()[-1]):
        rows.append(tuple(entry))

try:
    headless()
    conversions()
    printing()
    terminal()
    window()
    browser()
finally:
    os.chdir("/")
    shutil.rmtree(scratch, ignore_errors=True)

model = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
              if line.startswith("model name")), "unknown processor")
print(f"Machine: {model}, {os.cpu_count()} processors (nproc {len(os.sched_getaffinity(0))}), "
      f"{os.uname().sysname} {os.uname().release}; release build; medians of {RUNS} start-ups "
      f"({STARTUP_RUNS} headless, {WINDOW_RUNS} window), "
      f"idle menus watched {IDLE_SECONDS} s.")
print()
print("| what | figure | yardstick | ratio or goal | met? |")
print("|---|---|---|---|---|")
for entry in rows:
    print("| " + " | ".join(entry) + " |")
if notes:
    print()
for note in notes:
    print(f"- {note}")
sys.exit(1 if any(entry[4] == "**no**" for entry in rows) else 0)
PY
