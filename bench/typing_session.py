#!/usr/bin/env python3
"""A long typing session for the in-process key benchmark: a new budget of fifteen items with an
amount in each of the four weeks, then the keys of an edit over and over (a row, a new
description, one week and its amount, the week question answered 0 and an empty description)
until the script holds some `count` keys; then the exit. The program takes them as its questions
come: fifteen edits of the rows, then keys that end the worksheet, after which the main menu
begins a new budget with the next ones, about a hundred times in a session of 39,700 keys.

Unlike the soak's random keys, every key is one a person would type at the worksheet's questions,
so the figure is that of the line editor, the worksheet's redrawing and the frames of a session
with no saving, printing or help.

  bench/typing_session.py [COUNT] > keys.txt
"""

import re
import sys

# A braced name is one key; "{{" would be a literal brace, which the session never types.
KEY = re.compile(r"\{[^}]*\}|.")


def keys_in(parts):
    return sum(len(KEY.findall(part)) for part in parts)


def typing_session(count=39700):
    """The script and the number of keys it presses."""
    parts = ["{Shift}1", "1500{Enter}"]
    for row in range(1, 16):
        parts.append(f"ITEM {row}{{Enter}}")
        for week in range(1, 5):
            parts.append(f"{week}{{Enter}}{row * 10 + week}.25{{Enter}}")
        parts.append("0{Enter}")
    edit = 0
    while keys_in(parts) < count:
        row, week = edit % 15 + 1, edit % 4 + 1
        parts.append(f"{row}{{Enter}}RENEWED {edit}{{Enter}}{week}{{Enter}}{edit % 997}.5{{Enter}}"
                     "0{Enter}{Enter}")
        edit += 1
    parts.append("0{Enter}0")
    return "".join(parts), keys_in(parts)


if __name__ == "__main__":
    script, _ = typing_session(int(sys.argv[1]) if len(sys.argv) > 1 else 39700)
    sys.stdout.write(script)
