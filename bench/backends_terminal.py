"""The terminal half of bench/backends.sh, on a pseudo-terminal of 80 x 30.
Usage: backends_terminal.py startup RUNS PROGRAM MINIMAL_NCURSES
       backends_terminal.py session RUNS PROGRAM
       backends_terminal.py first-frame RUNS ARGV..."""
import os, pty, re, statistics, sys, time

# The shared module is imported from the source tree, which is to stay as it was.
sys.dont_write_bytecode = True
from pseudo_terminal import (bytes_per_typed_character, finish, launch_to_marker,
                             pass_the_title_screen, read_to_end, spawn)

environment = dict(os.environ, TERM="tmux-256color", LANG="C.UTF-8")
environment.pop("DISPLAY", None)

def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

mode, runs = sys.argv[1], int(sys.argv[2])
if mode == "startup":
    program, minimal = sys.argv[3], sys.argv[4]
    ours = [launch_to_marker([program, "--display=terminal"], b"Press", environment)
            for _ in range(runs)]
    theirs = [launch_to_marker([minimal], b"ABCDEFG", environment) for _ in range(runs)]
    print(f"terminal start-up, launch to the title shown: quillfern median {statistics.median(ours):.1f} ms, "
          f"minimal ncurses median {statistics.median(theirs):.1f} ms")
elif mode == "session":
    program = sys.argv[3]
    pid, fd = spawn([program, "--display=terminal"], environment)
    pass_the_title_screen(fd)
    before = cpu_seconds(pid); idle_seconds = 10
    time.sleep(idle_seconds)
    used = cpu_seconds(pid) - before
    print(f"terminal idle main menu: {100 * used / idle_seconds:.2f} % of a core over {idle_seconds} s")
    counts = bytes_per_typed_character(fd)
    print(f"terminal bytes per typed character in a prompt: mean {statistics.mean(counts):.1f}, "
          f"max {max(counts)} (each: {counts})")
    finish(pid, fd)
elif mode == "first-frame":
    # From main to the first frame, as the program reports it. Unlike spawn, this leaves the
    # terminal's size unset and keeps the display in the environment.
    argv = sys.argv[3:]
    values = []
    for _ in range(runs):
        pid, fd = pty.fork()
        if pid == 0:
            os.environ["TERM"] = "tmux-256color"; os.environ["LANG"] = "C.UTF-8"
            os.execv(argv[0], argv)
        out = read_to_end(fd)
        os.waitpid(pid, 0)
        found = re.search(rb"first frame ([0-9.]+) ms", out)
        if found: values.append(float(found.group(1)))
    print(f"{statistics.median(values):.2f}")
