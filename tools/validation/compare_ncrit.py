#!/usr/bin/env python3
"""The SDA1075 propellers of data/validation/ on section databases made at
several xfoil transition criteria (Ncrit), for the choice of Ncrit in
data/README.md. Each database is rebuilt from the committed xfoil records
(tools/polar_gen/runs/sda1075_ncrit<N>/, no xfoil run) into a temporary
folder. From the repository root, after building the driver:

    python3 tools/validation/compare_ncrit.py [--ncrit 2,3,4,5,7,9]

Per Ncrit, over the six propellers: the mean of their mean |CT| and |CP|
errors with the blade angles as measured; the ratio of the predicted to
the measured rise of peak efficiency per 1000 RPM (mean of the
propellers' ratios; 1 is the measured trend); the largest difference
between the predicted and the measured change of zero-thrust J from the
lowest to the highest RPM; and the same goals with each propeller at its
fitted blade-angle offset (validate.py's fit): mean CT and CP errors, and
the worst peak-efficiency and zero-thrust J errors over the propellers.
Standard library only."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import assumptions  # noqa: E402
import evaluation as ev  # noqa: E402
import measured  # noqa: E402
import validate  # noqa: E402

GENERATOR = os.path.join("tools", "polar_gen", "polar_gen.py")


def build_database(root, ncrit, path):
    """The SDA1075 database at `ncrit` from the committed records."""
    subprocess.run([sys.executable, os.path.join(root, GENERATOR), "generate", "--preset",
                    "section", "--section",
                    os.path.join(root, assumptions.SDA1075_COORDINATES), "--ncrit", "%g" % ncrit,
                    "--build-only", "--out", path],
                   check=True, stdout=subprocess.DEVNULL)


def zero_thrust_drift(e):
    """Predicted minus measured change of zero-thrust J from the lowest-
    to the highest-RPM run that both reach zero thrust (None without two
    such runs)."""
    ends = e.zero_thrust_ends()
    if ends is None:
        return None
    low, high = ends
    return ((high.zero_predicted - low.zero_predicted)
            - (high.zero_measured - low.zero_measured))


def figures(ctx, props):
    """One row of the comparison for the databases of `ctx`."""
    rows = []
    for prop in props:
        e = ev.Evaluation(ctx.setup(prop), with_static=False)
        _, fit = validate.fitted(ctx, prop)
        rows.append((e.pooled.mean_ct, e.pooled.mean_cp,
                     e.trend_predicted / e.trend_measured, zero_thrust_drift(e),
                     fit.pooled.mean_ct, fit.pooled.mean_cp, fit.worst_peak, fit.worst_zero))
    n = len(rows)
    drifts = [abs(r[3]) for r in rows if r[3] is not None]
    return (sum(r[0] for r in rows) / n, sum(r[1] for r in rows) / n,
            sum(r[2] for r in rows) / n, max(drifts) if drifts else None,
            sum(r[4] for r in rows) / n, sum(r[5] for r in rows) / n,
            max(r[6] for r in rows if r[6] is not None),
            max(r[7] for r in rows if r[7] is not None))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=validate.ROOT)
    parser.add_argument("--driver", default=None)
    parser.add_argument("--ncrit", default="2,3,4,5,7,9",
                        help="comma-separated Ncrit values with records in tools/polar_gen/runs")
    args = parser.parse_args(argv)
    work = tempfile.mkdtemp(prefix="skv_ncrit_")
    try:
        props = measured.read_all(os.path.join(args.root, "data", "validation"))
        assumptions.reconcile(props)
        props = [p for p in props if assumptions.family_of(p.name) == "SDA1075"]
        print("| Ncrit | mean CT / CP err %, as measured | peak η rise, predicted / measured "
              "| worst J₀ drift | mean CT / CP err %, fitted | worst peak-η err, fitted "
              "| worst J₀ err, fitted |")
        print("|---|---|---|---|---|---|---|")
        for ncrit in (float(v) for v in args.ncrit.split(",")):
            database = os.path.join(work, "sda1075_ncrit%g.bin" % ncrit)
            build_database(args.root, ncrit, database)
            options = ["--root", args.root, "--family-database", "SDA1075=" + database]
            if args.driver:
                options += ["--driver", args.driver]
            ctx = validate.Context(validate.parse_arguments(options),
                                   os.path.join(work, "ncrit%g" % ncrit))
            f = figures(ctx, props)
            print("| %g | %.1f / %.1f | %.2f | %.3f | %.1f / %.1f | %.3f | %.3f |"
                  % ((ncrit,) + f), flush=True)
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
