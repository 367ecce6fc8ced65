#!/usr/bin/env python3
"""Records every engine output of a corpus of jobs, or compares a build's
outputs with a recorded set byte for byte.

    tools/compare_engine_outputs.py record CORPUS_DIR [--skarvel PATH] [--threads N]
    tools/compare_engine_outputs.py compare CORPUS_DIR [--skarvel PATH] [--threads N]
                                    [--scratch DIR]

The corpus: every job of every example project through the `skarvel`
driver (designs, performance runs, both maps), a design of five points, and
20 x 10 maps of both kinds in the full and the reduced report form. Each job
runs in a fresh copy of its project under a fixed scratch directory, so the
paths written into the files are the same in every run (--scratch names
another one, the same for record and compare, so that two checkouts can
compare at once). Everything the job
leaves there (decks, control file, error file, reports, plot and comparison
files, result pages) and the driver's standard output and exit status are
stored. Only the run stamp line ("... run completed on ...") may differ.

`compare` exits 1 and names each file that differs, is missing or is new.
"""

import argparse
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRATCH = "/tmp/skarvel_engine_corpus"
STAMP = b"run completed on"


def design_points(text, n):
    """The design example with n operating points between climb and cruise."""
    begin = text.index("  <140   2400  8000")
    end = text.index("  <tqbfendrecord>", begin)
    rows = ""
    for i in range(n):
        s = i / (n - 1) if n > 1 else 0.0
        rows += "  <%.0f  %.0f  %.0f  0  %.0f  1>\n" % (
            85.0 + 55.0 * s, 2600.0 - 200.0 * s, 2000.0 + 6000.0 * s, 200.0 - 20.0 * s)
    return text[:begin] + rows + text[end:]


def replaced(text, old, new):
    if old not in text:
        raise SystemExit("corpus project: %r not found" % old)
    return text.replace(old, new)


RPM_MAP = "<2500 30 140 12 0.02 0.10 5 0 0>"
SPEED_MAP = "<100 2000 2700 8 0.02 0.08 4 5000 0>"
RPM_MAP_20x10 = "<2500 30 140 20 0.02 0.10 10 0 0>"
SPEED_MAP_20x10 = "<100 2000 2700 20 0.02 0.08 10 5000 0>"
FULL = "rotational speed <0> RPM;  report mode (0 reduced, 1 full) <1>"
REDUCED = "rotational speed <0> RPM;  report mode (0 reduced, 1 full) <0>"


def example(name):
    with open(os.path.join(ROOT, "examples", name)) as f:
        return f.read()


def corpus():
    """(job name, project text, driver command) of every corpus job."""
    jobs = []
    for prj in ("ga_design.prj", "ga_design_default_loading.prj"):
        jobs.append((prj[:-4] + "-design", example(prj), "design"))
    for prj in ("ga_performance.prj", "trainer_propeller.prj"):
        for command in ("performance", "map-rpm", "map-speed"):
            jobs.append((prj[:-4] + "-" + command, example(prj), command))
    jobs.append(("trainer_propeller-design", example("trainer_propeller.prj"), "design"))
    jobs.append(("design5", design_points(example("ga_design.prj"), 5), "design"))
    perf = example("ga_performance.prj")
    big = replaced(replaced(perf, RPM_MAP, RPM_MAP_20x10), SPEED_MAP, SPEED_MAP_20x10)
    jobs.append(("map20x10-rpm-full", big, "map-rpm"))
    jobs.append(("map20x10-speed-full", big, "map-speed"))
    reduced = big.replace(FULL, REDUCED)
    jobs.append(("map20x10-rpm-reduced", reduced, "map-rpm"))
    jobs.append(("map20x10-speed-reduced", reduced, "map-speed"))
    sda = perf.replace("data/naca4_polars.bin", "data/sda1075_polars.bin")
    jobs.append(("ga_performance-sda1075-performance", sda, "performance"))
    jobs.append(("ga_performance-sda1075-map-rpm", sda, "map-rpm"))
    return jobs


def run_job(skarvel, name, text, command, threads, scratch):
    """Runs one job in a fresh scratch directory; answers {relative path: bytes}."""
    work = os.path.join(scratch, name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    project = os.path.join(work, name + ".prj")
    with open(project, "w") as f:
        f.write(text)
    env = dict(os.environ)
    if threads is not None:
        env["SKARVEL_THREADS"] = str(threads)
    run = subprocess.run([skarvel, "--root", ROOT, command, project], cwd=work,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    files = {"driver.stdout": run.stdout, "driver.status": str(run.returncode).encode()}
    for base, _, names in os.walk(work):
        for n in names:
            path = os.path.join(base, n)
            rel = os.path.relpath(path, work)
            if rel == name + ".prj":
                continue
            with open(path, "rb") as f:
                files[rel] = f.read()
    return files


def without_stamp(data):
    return b"\n".join(line for line in data.split(b"\n") if STAMP not in line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("mode", choices=("record", "compare"))
    parser.add_argument("corpus_dir")
    parser.add_argument("--skarvel", default=os.path.join(ROOT, "build", "skarvel"))
    parser.add_argument("--threads", type=int, default=None,
                        help="SKARVEL_THREADS for the runs (default: the driver's default)")
    parser.add_argument("--scratch", default=SCRATCH,
                        help="where the jobs run (default %(default)s); the same for record "
                             "and compare")
    args = parser.parse_args()

    differences = 0
    checked = 0
    for name, text, command in corpus():
        files = run_job(args.skarvel, name, text, command, args.threads, args.scratch)
        stored_dir = os.path.join(args.corpus_dir, name)
        if args.mode == "record":
            shutil.rmtree(stored_dir, ignore_errors=True)
            for rel, data in files.items():
                path = os.path.join(stored_dir, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(data)
            print("recorded %-40s %3d files" % (name, len(files)))
            continue
        stored = {}
        for base, _, names in os.walk(stored_dir):
            for n in names:
                path = os.path.join(base, n)
                with open(path, "rb") as f:
                    stored[os.path.relpath(path, stored_dir)] = f.read()
        for rel in sorted(set(stored) | set(files)):
            checked += 1
            if rel not in files:
                print("MISSING %s/%s" % (name, rel))
            elif rel not in stored:
                print("NEW     %s/%s" % (name, rel))
            elif without_stamp(stored[rel]) != without_stamp(files[rel]):
                print("DIFFERS %s/%s" % (name, rel))
            else:
                continue
            differences += 1
    if args.mode == "compare":
        print("%d files compared, %d differ" % (checked, differences))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
