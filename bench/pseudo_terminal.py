"""A pseudo-terminal (80 x 30 unless asked otherwise) whose every output byte is seen, for the benchmarks that time a
program on a terminal or count what it sends one: bench/backends.sh and bench/figures.sh."""
import fcntl, os, pty, select, signal, struct, termios, time


def spawn(argv, environment, rows=30, columns=80):
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(argv[0], argv, environment)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    return pid, fd


def read_chunk(fd):
    """The next bytes the terminal is sent; empty once the program at its other end is gone. A
    pseudo-terminal whose last holder closed it answers a read with an error, not with an end of
    file."""
    try:
        return os.read(fd, 65536)
    except OSError:
        return b""


def read_for(fd, seconds):
    data, end = b"", time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return data
        chunk = read_chunk(fd)
        if not chunk:
            return data
        data += chunk


def read_until(fd, marker, seconds=10):
    data, end = b"", time.monotonic() + seconds
    while marker not in data and time.monotonic() < end:
        if select.select([fd], [], [], 0.01)[0]:
            chunk = read_chunk(fd)
            if not chunk:
                break
            data += chunk
    return data


def settle(fd):
    """Everything the terminal is sent until 0.2 s pass with nothing more."""
    data = b""
    while True:
        chunk = read_for(fd, 0.2)
        if not chunk:
            return data
        data += chunk


def read_to_end(fd):
    """Everything the terminal is sent until the program at its other end is gone."""
    data = b""
    while chunk := read_chunk(fd):
        data += chunk
    return data


def finish(pid, fd):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    read_for(fd, 0.3)
    os.waitpid(pid, 0)
    os.close(fd)


def pass_the_title_screen(fd):
    """Waits for the title screen, then takes its key; returns once the menu stands still."""
    read_until(fd, b"Press")
    settle(fd)
    os.write(fd, b"x")
    settle(fd)


def bytes_per_typed_character(fd):
    """From the main menu, NEW BUDGET, then ten digits typed into its first prompt one at a time:
    the bytes the terminal is sent for each."""
    os.write(fd, b"1")
    settle(fd)
    counts = []
    for character in b"1234567890":
        os.write(fd, bytes([character]))
        counts.append(len(settle(fd)))
    return counts


def launch_to_marker(argv, marker, environment):
    """Milliseconds from the launch until `marker` is shown, or until read_until gives up."""
    started = time.monotonic()
    pid, fd = spawn(argv, environment)
    read_until(fd, marker)
    elapsed = (time.monotonic() - started) * 1000
    finish(pid, fd)
    return elapsed
