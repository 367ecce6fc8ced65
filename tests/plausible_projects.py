#!/usr/bin/env python3
"""Every project template (`skarvel new KIND`) and every example project runs
every job it names, with plausible results.

    plausible_projects.py SKARVEL ROOT SCRATCH

For each project: `check` must find no fault and call at least one job
ready; each job it calls ready must end with exit status 0, meet every
thrust or power target it was given (no "target missed", no search that
did not converge), and give numbers a propeller can have: blade angles
between 0 and 60 degrees, efficiencies and figures of merit between 0 and
1 where thrust and power are both positive, thrust and power coefficients
below 1, and a blade of positive chords below half the diameter and
positive t/c below 0.5. Stalled stations at the corners of a map are what a
map is for and pass. Standard library only.
"""

import json
import os
import re
import shutil
import subprocess
import sys

TEMPLATES = ["design", "performance", "map", "hover"]
PAGE = {"design": ".des", "performance": ".per", "map-rpm": ".map", "map-speed": ".map"}
UNMET = re.compile(r"target missed|did not converge")


def run(skarvel, root, *args):
    return subprocess.run([skarvel, "--root", root] + list(args), capture_output=True, text=True)


def ready_jobs(check_output):
    return re.findall(r"^  ([a-z-]+): ready", check_output, re.M)


def point_faults(point):
    """What is implausible about one point of a result file."""
    faults = []
    ct, cp = point.get("CT"), point.get("CP")
    beta = point.get("blade_angle_deg")
    if beta is None or not 0.0 < beta < 60.0:
        faults.append("blade angle %s deg" % beta)
    for name, value in (("CT", ct), ("CP", cp)):
        if value is None or abs(value) >= 1.0:
            faults.append("%s %s" % (name, value))
    if ct is not None and cp is not None and ct > 0 and cp > 0:
        eff, fm = point.get("efficiency"), point.get("figure_of_merit")
        if point.get("J", 0) > 0.0005 and (eff is None or not 0.0 < eff < 1.0):
            faults.append("efficiency %s" % eff)
        if point.get("J", 1) <= 0.0005 and (fm is None or not 0.0 < fm < 1.0):
            faults.append("figure of merit %s" % fm)
    return faults


def blade_faults(geometry):
    faults = []
    for s in (geometry or {}).get("stations", []):
        if not 0.0 < s["chord_D"] < 0.5:
            faults.append("chord/D %s at r/R %s" % (s["chord_D"], s["r_R"]))
        if not 0.0 < s["t_c"] < 0.5:
            faults.append("t/c %s at r/R %s" % (s["t_c"], s["r_R"]))
    return faults


def job_faults(skarvel, root, project, job):
    result = run(skarvel, root, job, project)
    if result.returncode != 0:
        return ["exit %d: %s" % (result.returncode, result.stderr.strip().splitlines()[-1:])]
    unmet = [line for line in result.stderr.splitlines() if UNMET.search(line)]
    # A map is a grid: a corner beyond what the blade can give is warned
    # and left out; a design or performance point must meet its target.
    faults = [] if job.startswith("map") else unmet
    skipped = {int(n) for n in re.findall(r"warning: point (\d+) ", "\n".join(unmet))}
    page = os.path.splitext(project)[0] + PAGE[job] + ".json"
    with open(page) as f:
        whole = json.load(f)
    for point in whole["points"]:
        if point["point"] not in skipped:
            faults += ["point %d: %s" % (point["point"], f) for f in point_faults(point)]
    faults += blade_faults(whole.get("geometry"))
    return faults


def main():
    skarvel, root, scratch = sys.argv[1:4]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    projects = []
    for kind in TEMPLATES:
        path = os.path.join(scratch, "new_%s.toml" % kind)
        made = run(skarvel, root, "new", kind, path)
        if made.returncode != 0:
            print("new %s: exit %d %s" % (kind, made.returncode, made.stderr))
            return 1
        projects.append(path)
    examples = os.path.join(root, "examples")
    for name in sorted(os.listdir(examples)):
        if name.endswith(".prj"):
            projects.append(shutil.copy(os.path.join(examples, name), scratch))

    failed = 0
    for project in projects:
        name = os.path.basename(project)
        check = run(skarvel, root, "check", project)
        jobs = ready_jobs(check.stdout)
        if check.returncode != 0 or not jobs:
            print("%s: check exits %d:\n%s" % (name, check.returncode, check.stdout))
            failed += 1
            continue
        for job in jobs:
            faults = job_faults(skarvel, root, project, job)
            print("%s %s: %s" % (name, job, "; ".join(faults) if faults else "plausible"))
            failed += bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
