#!/usr/bin/env python3
"""Soak run: many random key presses across every menu choice, through the headless program.

The script starts with OPEN BUDGET on a directory without BUDGET.DAT, which arms the error trap,
so that any numbered error a random answer causes brings back the menu instead of ending the run.
Then come random keys: menu choices, digits, letters, editing keys and Enter, but never a break
key. It ends with enough empty answers to reach the menu from any question, and 0.

Checked afterwards: the program ended as the keys said (status 0, not a run-out script), the
BUDGET.DAT the run left behind loads in a fresh run, and the peak memory of a run does not grow
with the number of keys (a run of N keys against one of N/10).

  bench/soak.py --binary build/quillfern --keys 100000
"""

import argparse
import os
import random
import resource
import shutil
import subprocess
import sys
import tempfile
import time

MENU_CHOICES = ["1", "1", "1", "2", "3", "3", "4", "9", "x", "5", "-", "{F1}", "{Enter}"]
NAMED_KEYS = [
    "{Left}", "{Right}", "{Home}", "{End}", "{Del}", "{Ins}", "{Backspace}", "{Tab}", "{Esc}",
    "{Ctrl+Left}", "{Ctrl+Right}", "{Ctrl+End}", "{Up}", "{Down}", "{PgUp}", "{F1}", "{Shift}",
    "{Ctrl+U}", "{Ctrl+T}", "{Alt+A}",
]
TEXT_CHARACTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ,.-\"'&%!#$éü£½▒{"
# No 0: the only 0 that reaches the menu is the last key of the script, so the run uses every key.
# The questions are left with empty answers instead, which count as 0.
NUMBER_CHARACTERS = "123456789.-"
# Enough empty answers to come back to the menu from any question, however deep: an amount goes
# back to its week question, a week to the next description, a description to the edit question,
# and the edit question to the menu. In the help viewer they turn the pages.
WAY_HOME = ["{Esc}", "{Enter}"] * 12


def random_key(generator):
    roll = generator.random()
    if roll < 0.18:
        return "{Enter}"
    if roll < 0.55:
        return generator.choice(NUMBER_CHARACTERS)
    if roll < 0.85:
        character = generator.choice(TEXT_CHARACTERS)
        return "{{" if character == "{" else character
    if roll < 0.97:
        return generator.choice(NAMED_KEYS)
    code = generator.randrange(256)
    # 3 is Ctrl+C, a break; 48 is the digit 0.
    return "{Code %d}" % (code if code not in (3, 48) else 4)


def key_script(count, seed):
    """At least `count` key presses: menu choices, each followed by a random stretch of typing and
    the way back to the menu, then a snapshot and 0."""
    generator = random.Random(seed)
    keys = ["2"]  # OPEN BUDGET with no file: arms the trap, back to the menu at once
    while len(keys) < count:
        keys.append(generator.choice(MENU_CHOICES))
        keys.extend(random_key(generator) for _ in range(generator.randrange(80)))
        keys.extend(WAY_HOME)
    keys.append("{snap}")
    keys.append("0")
    return "".join(keys), len(keys) - 1


def run(binary, directory, script, extra=()):
    """Runs the program on `script`; its exit status, the seconds it took, the processor seconds
    it used and its peak memory in KiB. The peak is measured by /usr/bin/time: a child forked from
    this Python process would count Python's own pages, and the script it holds, as the program's.
    The processor time is that of the children this process waited for, the program and
    /usr/bin/time (about a millisecond of its own); writing the script is not counted."""
    script_path = os.path.join(directory, "keys.txt")
    with open(script_path, "w", encoding="utf-8") as file:
        file.write(script)
    usage_path = os.path.join(directory, "usage.txt")
    environment = {key: value for key, value in os.environ.items() if key != "COMSPEC"}
    started = time.perf_counter()
    cpu_before = resource.getrusage(resource.RUSAGE_CHILDREN)
    completed = subprocess.run(
        ["/usr/bin/time", "-f", "%M", "-o", usage_path, binary, "--display=headless",
         "--keys=" + script_path, "--clock=2026-12-22T10:15:42.00", "--printer=PRINTER.OUT",
         *extra],
        cwd=directory, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL, env=environment, check=False)
    elapsed = time.perf_counter() - started
    cpu_after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (cpu_after.ru_utime - cpu_before.ru_utime) + (cpu_after.ru_stime - cpu_before.ru_stime)
    with open(usage_path, encoding="utf-8") as file:
        peak_kib = int(file.read().split()[-1])
    return completed.returncode, elapsed, cpu, peak_kib


def soak(binary, help_file, count, seed):
    directory = tempfile.mkdtemp(prefix="quillfern-soak-")
    try:
        shutil.copy(help_file, os.path.join(directory, "READAT.TXT"))
        script, presses = key_script(count, seed)
        screen = os.path.join(directory, "soak-screen.txt")
        status, elapsed, cpu, peak_kib = run(binary, directory, script, ["--screen=" + screen])
        with open(screen, encoding="utf-8") as file:
            snapshots = file.read().count("\n") // 30
        # The snapshot before the last key, then the final screen: the run took every key.
        if snapshots != 2:
            status = -1
        budget = os.path.join(directory, "BUDGET.DAT")
        loads = True
        if os.path.exists(budget):
            screen = os.path.join(directory, "screen.txt")
            check_status, _, _, _ = run(binary, directory, "{Shift}2{snap}{Enter}0",
                                     ["--screen=" + screen])
            with open(screen, encoding="utf-8") as file:
                after_load = file.read().split("\n")[:30]
            # A load that completed shows the worksheet with the edit question, not the menu.
            loads = check_status == 0 and "WEEK 1" in after_load[0] and any(
                "ENTER EXPENSE TO EDIT" in row for row in after_load)
        return status, presses, elapsed, cpu, peak_kib, loads, os.path.exists(budget)
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", default="build/quillfern")
    parser.add_argument("--help-file", default="READAT.TXT")
    parser.add_argument("--keys", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=2002)
    arguments = parser.parse_args()
    arguments.binary = os.path.abspath(arguments.binary)

    checks = failures = 0
    results = []
    for count in (arguments.keys // 10, arguments.keys):
        status, count, elapsed, cpu, peak_kib, loads, saved = soak(
            arguments.binary, arguments.help_file, count, arguments.seed)
        results.append((count, status, elapsed, peak_kib, loads, saved))
        # The time a key takes from start to exit, waits on the disk (SAVE BUDGET's fsync)
        # included, and the processor time it costs.
        print("soak: %7d keys  status %d  %.2f s  %.1f us/key  cpu %.2f us/key  peak %.1f MiB  "
              "BUDGET.DAT %s"
              % (count, status, elapsed, 1e6 * elapsed / max(count, 1), 1e6 * cpu / max(count, 1),
                 peak_kib / 1024,
                 ("loads" if loads else "DOES NOT LOAD") if saved else "not saved"))
        checks += 2
        if status != 0:
            print("soak: the run did not take every key and end with choice 0 (status %d)"
                  % status)
            failures += 1
        if not loads:
            failures += 1
    growth_kib = results[1][3] - results[0][3]
    print("soak: peak memory grew %d KiB from %d to %d keys" % (growth_kib, results[0][0],
                                                                results[1][0]))
    checks += 1
    if growth_kib > 512:
        print("soak: memory grows with the number of keys")
        failures += 1
    print("%d passed, %d failed" % (checks - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
