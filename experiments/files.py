"""Reading a base configuration as the program does, and writing files without losing any.

Every file the runner writes (the CSV, the plots' data and scripts, each run's configuration and
evaluation text) is written under a temporary name beside its target and renamed over it only
once it is whole; a target that exists and is not a regular file (a device, a FIFO, a directory)
is refused before anything is written. The plots' images go the same way (see plots.py).
"""

import os
import stat
import tempfile

# The program reads a configuration of at most this many bytes.
CONFIG_SIZE_LIMIT = 1 << 20


class FileError(Exception):
    """A file that cannot be read or written as asked; the text is one line that says why."""


def config_kind_problem(path):
    """The program's line for a configuration it would not read, or None when it would.

    The kind is looked at without opening the file: a FIFO would wait for a writer, and a device
    such as /dev/zero would never end.
    """
    try:
        info = os.stat(path)
    except OSError:
        return None  # opening it says why
    if stat.S_ISDIR(info.st_mode):
        return "Can't open config. file, %s: is a directory." % path
    if not stat.S_ISREG(info.st_mode):
        return "Can't open config. file, %s: is not a regular file." % path
    if info.st_size > CONFIG_SIZE_LIMIT:
        return "Can't open config. file, %s: is larger than 1 MiB." % path
    return None


def read_config(path):
    """The text of a configuration under the program's rules; raises FileError with the
    program's line for a file it would not read, OSError for one that cannot be opened."""
    problem = config_kind_problem(path)
    if problem:
        raise FileError(problem)
    with open(path, "rb") as f:
        data = f.read(CONFIG_SIZE_LIMIT + 1)
    if len(data) > CONFIG_SIZE_LIMIT:
        raise FileError("Can't open config. file, %s: is larger than 1 MiB." % path)
    return data.decode("utf-8", errors="replace")


def refuse_non_regular(path):
    """Raises FileError when path exists (following links) and is not a regular file."""
    try:
        info = os.stat(path)
    except OSError:
        return
    if not stat.S_ISREG(info.st_mode):
        raise FileError("Can't write %s: it is not a regular file." % path)


def write_target(path):
    """What writing path replaces: path, or the file its chain of symbolic links names."""
    target = path
    for _ in range(40):
        if not os.path.islink(target):
            return target
        target = os.path.join(os.path.dirname(target), os.readlink(target))
    return target


def temporary_beside(path):
    """A new empty file beside path's target; returns (its path, the target)."""
    refuse_non_regular(path)
    target = write_target(path)
    directory, name = os.path.split(target)
    try:
        # A name near the longest a directory allows leaves no room for the suffix.
        prefix = "." + (name if len(name) <= 200 else "varnel") + "."
        fd, temporary = tempfile.mkstemp(prefix=prefix, dir=directory or ".")
    except OSError:
        raise FileError("Can't create output file, %s." % path)
    os.close(fd)
    try:
        mode = stat.S_IMODE(os.stat(target).st_mode)
    except OSError:
        umask = os.umask(0)
        os.umask(umask)
        mode = 0o666 & ~umask
    os.chmod(temporary, mode)
    return temporary, target


def put_in_place(temporary, target, path):
    """Renames a whole temporary file over its target; removes it and raises when it cannot."""
    try:
        refuse_non_regular(path)
        os.replace(temporary, target)
    except (OSError, FileError) as e:
        remove_quietly(temporary)
        if isinstance(e, FileError):
            raise
        raise FileError("Can't write output file, %s." % path)


def remove_quietly(path):
    try:
        os.remove(path)
    except OSError:
        pass


def write_text(path, text, newline=None):
    """Writes text to path whole or not at all (see the module's note)."""
    temporary, target = temporary_beside(path)
    try:
        with open(temporary, "w", newline=newline) as f:
            f.write(text)
    except OSError:
        remove_quietly(temporary)
        raise FileError("Can't write output file, %s." % path)
    put_in_place(temporary, target, path)
