"""The runner's children and its stop. Every program the runner starts runs in a session (and so a
process group) of its own, kept out of the terminal's signals so that its progress line and
its stop are the runner's to manage, and is listed here while it runs. SIGHUP, SIGINT or SIGTERM
stops the runner: every listed group gets SIGTERM (SIGKILL after GRACE seconds, or at a second
signal), no new run starts, and the runner writes what is finished, says one line and exits with
128 + the signal, as a shell reports a program a signal ended."""

import ctypes
import os
import signal
import subprocess
import threading

STOP_SIGNALS = (signal.SIGHUP, signal.SIGINT, signal.SIGTERM)
GRACE = 5.0
# The stack of each thread that waits on a run: it only copies the run's output, and -j 300
# threads of the default 8 MiB would not fit a 4 GiB address-space limit; nor would as many of
# the C library's per-thread allocation arenas (64 MiB of address space each), held to a few.
THREAD_STACK = 512 * 1024
ALLOCATION_ARENAS = 2
M_ARENA_MAX = -8  # glibc's mallopt parameter

# The signal that stops the runner, once one came.
stopped = None
_running = {}  # pid (also its process group) -> Popen


def _kill(pid, sig):
    try:
        os.killpg(pid, sig)
    except (ProcessLookupError, PermissionError):
        pass


def stop_all(sig=signal.SIGTERM):
    """Sends sig to the process group of every child that runs."""
    for pid in list(_running):
        _kill(pid, sig)


def _on_signal(signum, _frame):
    global stopped
    if stopped is not None:
        stop_all(signal.SIGKILL)
        return
    stopped = signum
    stop_all(signal.SIGTERM)
    late = threading.Timer(GRACE, stop_all, args=(signal.SIGKILL,))
    late.daemon = True
    late.start()


def install():
    """Makes the stop signals stop the runner as described above, and the threads it starts
    small."""
    for sig in STOP_SIGNALS:
        signal.signal(sig, _on_signal)
    threading.stack_size(THREAD_STACK)
    try:
        ctypes.CDLL(None).mallopt(M_ARENA_MAX, ALLOCATION_ARENAS)
    except (OSError, AttributeError):  # another C library: its own arenas
        pass


class CannotStart(Exception):
    """The runner cannot start the threads its runs need."""


def give_up(error):
    """Ends every run that goes on and keeps the others from starting (as a stop does, without
    its line) when the runner's own threads cannot start; raises CannotStart."""
    global stopped
    if stopped is None:
        stopped = 0
    stop_all(signal.SIGKILL)
    raise CannotStart(str(error))


def start(command, **popen_arguments):
    """Starts command in a session of its own and lists it; one started while the runner stops
    is stopped at once. Raises OSError when it cannot start."""
    child = subprocess.Popen(command, start_new_session=True, **popen_arguments)
    _running[child.pid] = child
    if stopped is not None:
        _kill(child.pid, signal.SIGTERM)
    return child


def finished(child):
    """Takes a child that was waited for off the list."""
    _running.pop(child.pid, None)


def run(command, timeout, **popen_arguments):
    """subprocess.run for a listed child with its output captured: returns (status, output).
    Raises subprocess.TimeoutExpired once its group is killed, OSError when it cannot start."""
    child = start(command, **popen_arguments)
    try:
        output, _ = child.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        _kill(child.pid, signal.SIGKILL)
        child.communicate()
        raise
    finally:
        finished(child)
    return child.returncode, output


def signal_name(signum):
    return signal.Signals(signum).name


def stopped_line(finished_runs, runs, table):
    """The runner's one line when a signal stopped it."""
    if table is None:
        return "stopped by %s before any run" % signal_name(stopped)
    return "stopped by %s: %d of %d runs finished; their figures in %s" % (
        signal_name(stopped), finished_runs, runs, table)
