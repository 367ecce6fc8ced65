#!/usr/bin/env python3
"""Speed of a design study on the local Dask cluster: a 1,000-case study of
one-point optimum designs (the example tourer propeller designed for one
cruise point, 10 diameters x 10 RPMs x 10 speeds) on 1 and on 2 worker
processes. Prints the cases per second of each and their ratio, and checks
that both tables are the same. On a machine whose cores are busy with
other work the ratio says little; so it prints the CPU time the study took
too (every process of it, sampled twice a second): the engine runners'
share of it, and the rest (client, scheduler, workers), which bound the
speed-up on idle cores.

    PYTHONPATH=build/python /usr/bin/python3 bench/study_bench.py [--cases N]

N (a cube, default 1000) makes a smaller or larger study. The tables go to
a temporary directory.
"""

import argparse
import os
import shutil
import sys
import tempfile
import threading
import time

import psutil

import skarvel
from skarvel import study


def write_study(directory, side):
    base = skarvel.Project.load(os.path.join(skarvel.root(), "examples", "ga_design.prj"))
    base.set_rows("design_points", [[140, 2400, 8000, 0, 180, 1]])
    base_path = os.path.join(directory, "one_point.prj")
    base.save(base_path)

    def values(first, step):
        return "[" + ", ".join(repr(round(first + step * i, 6)) for i in range(side)) + "]"

    path = os.path.join(directory, "study.toml")
    with open(path, "w") as f:
        f.write(f'base = "{base_path}"\njob = "design"\ntimeout = 120\n[grid]\n'
                f'diameter = {values(1.7, 0.05)}\n'
                f'"design_points[0].rpm" = {values(2200, 50)}\n'
                f'"design_points[0].speed" = {values(110, 5)}\n')
    return path


class CpuSampler:
    """CPU seconds of this process and all its descendants while running:
    the runners (skarvel.case_runner) apart from the rest."""

    def __init__(self):
        self.seen = {}
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._sample, daemon=True)
        self.own = sum(psutil.Process().cpu_times()[:2])

    def _sample(self):
        while not self.done.wait(0.5):
            for p in psutil.Process().children(recursive=True):
                try:
                    # A process sampled between its fork and its exec still
                    # shows its parent's command line: once a runner, always.
                    runner = "skarvel.case_runner" in " ".join(p.cmdline())
                    runner = runner or self.seen.get(p.pid, (False, 0))[0]
                    self.seen[p.pid] = (runner, sum(p.cpu_times()[:2]))
                except psutil.Error:
                    pass

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.done.set()
        self.thread.join()
        self.rest = sum(c for r, c in self.seen.values() if not r)
        self.rest += sum(psutil.Process().cpu_times()[:2]) - self.own
        self.runners = sum(c for r, c in self.seen.values() if r)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cases", type=int, default=1000)
    args = parser.parse_args()
    side = max(1, round(args.cases ** (1 / 3)))
    directory = tempfile.mkdtemp(prefix="skarvel-study-bench-")
    try:
        rates, tables = {}, {}
        for workers in (1, 2):
            path = write_study(directory, side)
            table = os.path.join(directory, "study.csv")
            if os.path.exists(table):
                os.remove(table)
            start = time.monotonic()
            with CpuSampler() as cpu:
                rows = study.run(path, workers=workers, progress=False)
            elapsed = time.monotonic() - start
            rates[workers] = len(rows) / elapsed
            with open(table) as f:
                tables[workers] = f.read()
            failed = sum(r["status"] != "ok" for r in rows)
            print(f"{workers} worker(s): {len(rows)} cases ({failed} not ok) in {elapsed:.1f} s, "
                  f"{rates[workers]:.1f} cases/s; CPU per case {1000 * cpu.runners / len(rows):.1f} ms "
                  f"in the runners, {1000 * cpu.rest / len(rows):.1f} ms elsewhere", flush=True)
        print(f"ratio 2 workers / 1 worker: {rates[2] / rates[1]:.2f}; tables "
              f"{'identical' if tables[1] == tables[2] else 'DIFFERENT'}")
        return 0 if tables[1] == tables[2] else 1
    finally:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
