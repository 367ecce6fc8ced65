"""A process that runs the cases of a study, one at a time.

A study's task (`run_cases`) hands its cases one by one to the runner
process of its worker thread over a pipe and waits for the answer at most the case's time limit; a runner that does
not answer in time, or ends (whatever happens inside the engine), is ended
and replaced, and the case is recorded with the reason. Messages are
length-prefixed pickles: (job, project text, project file name, root) in,
a dictionary of the case's columns out.
"""

import os
import pickle
import select
import struct
import subprocess
import sys
import threading
import time

_HEADER = struct.Struct("<I")


def _write(stream, obj):
    data = pickle.dumps(obj, protocol=pickle.HIGHEST_PROTOCOL)
    stream.write(_HEADER.pack(len(data)) + data)
    stream.flush()


def _read_exactly(stream, size):
    data = b""
    while len(data) < size:
        chunk = stream.read(size - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def _read(stream):
    return pickle.loads(_read_exactly(stream, _HEADER.unpack(_read_exactly(stream, 4))[0]))


class Runner:
    """One runner process, started on first use."""

    def __init__(self):
        self.process = None

    def _start(self):
        package_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        env = dict(os.environ)
        if "TMPDIR" not in env and os.access("/dev/shm", os.W_OK | os.X_OK):
            # The cases' working files live for one case: keep them in memory.
            env["TMPDIR"] = "/dev/shm"
        env["PYTHONPATH"] = os.pathsep.join(p for p in (package_root, env.get("PYTHONPATH")) if p)
        self.process = subprocess.Popen([sys.executable, "-m", "skarvel.case_runner"],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)

    def stop(self):
        if self.process is not None:
            self.process.kill()
            self.process.wait()
            self.process = None

    def run(self, request, timeout):
        """The columns of the case, or {"status": "timeout" | "failed", ...}."""
        if self.process is None or self.process.poll() is not None:
            self._start()
        try:
            _write(self.process.stdin, request)
            deadline = time.monotonic() + timeout
            fd = self.process.stdout.fileno()
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                self.stop()
                return {"status": "timeout", "reason": f"no result within {timeout:g} s"}
            return _read(self.process.stdout)
        except (EOFError, OSError, pickle.UnpicklingError):
            code = self.process.poll() if self.process else None
            self.stop()
            return {"status": "failed", "reason": f"the case's process ended (status {code})"}


# The runner process of each worker thread: a worker of the local cluster
# is a thread of the study's own process (each waits on its runner, which
# computes), a worker of a remote cluster a thread of its own process. The
# tasks' function lives here, in a module the workers import by name, so
# that Dask sends it by reference even when skarvel.study runs as a script.
_RUNNERS = threading.local()
_ALL_RUNNERS = []
_ALL_RUNNERS_LOCK = threading.Lock()


def _runner():
    runner = getattr(_RUNNERS, "runner", None)
    if runner is None:
        runner = _RUNNERS.runner = Runner()
        with _ALL_RUNNERS_LOCK:
            _ALL_RUNNERS.append(runner)
    return runner


def stop_runners():
    """Ends the runner processes this process started."""
    with _ALL_RUNNERS_LOCK:
        runners = list(_ALL_RUNNERS)
        _ALL_RUNNERS.clear()
    for runner in runners:
        runner.stop()


def run_cases(job, cases, name, root_dir, timeout):
    """The Dask task of a few cases, (number, project text) each: runs them
    one by one in this worker thread's runner process; answers (number,
    columns) of each."""
    runner = _runner()
    return [(number, runner.run((job, text, name, root_dir), timeout)) for number, text in cases]


def _serve():
    from .study import case_columns  # the package is importable in the runner
    stdin = sys.stdin.buffer
    # The pipe carries the answers only: whatever else is written to
    # standard output, by Python or the library, goes to standard error.
    stdout = os.fdopen(os.dup(1), "wb")
    os.dup2(2, 1)
    sys.stdout = sys.stderr
    while True:
        try:
            request = _read(stdin)
        except EOFError:
            return
        _write(stdout, case_columns(*request))


if __name__ == "__main__":
    _serve()
