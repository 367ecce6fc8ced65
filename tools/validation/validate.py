#!/usr/bin/env python3
"""Validation of the performance analysis against measured propellers.

Runs every propeller of data/validation/ through the command-line driver
at each run's RPM and advance ratios and writes docs/VALIDATION.md with
its figures under docs/validation/. From the repository root, after
building the driver (build/skarvel):

    python3 tools/validation/validate.py

Other uses:

    python3 tools/validation/validate.py --health-only
        only the solver-health figures (wake passes at the limit, CT
        scatter along a fine J sweep, the low-J sweep), printed; with --all-rpms also the
        sweep at every run's RPM
    python3 tools/validation/validate.py --database /path/other.bin \\
        --report /tmp/v.md --figures /tmp/v
        the same report on another polar database (for every family)
    python3 tools/validation/validate.py --family-database SDA1075=/path/sda.bin
        one family on its own database
    python3 tools/validation/validate.py --check da4002_9x6.75 \\
        --max-ct-error 40 --max-cp-error 30
        regression guard: exit status 1 when the propeller's mean errors
        exceed the limits (percent)

Standard library only; the output is the same byte for byte for the same
driver, databases and data."""

import argparse
import hashlib
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import assumptions  # noqa: E402
import engine_run  # noqa: E402
import evaluation as ev  # noqa: E402
import measured  # noqa: E402
import metrics  # noqa: E402
import report  # noqa: E402
from reference_comparison import Comparison  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def add_setup_arguments(a):
    """The options that set up the propellers' analyses (Context): root,
    driver, databases, work directory, the propellers to run."""
    a.add_argument("--root", default=ROOT, help="repository root (default: %(default)s)")
    a.add_argument("--driver", help="the skarvel driver (default: ROOT/build/skarvel)")
    a.add_argument("--database", help="polar database for every family")
    a.add_argument("--family-database", action="append", default=[], metavar="FAMILY=PATH",
                   help="polar database of one family (%s)" % ", ".join(
                       sorted(assumptions.FAMILIES)))
    a.add_argument("--work", help="working directory for the jobs (default: a temporary one)")
    a.add_argument("--propeller", action="append", default=[],
                   help="only this propeller (table name without .txt); repeatable")


def parse_arguments(argv):
    a = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    add_setup_arguments(a)
    a.add_argument("--report", help="report path (default: ROOT/docs/VALIDATION.md)")
    a.add_argument("--figures", help="figure directory (default: ROOT/docs/validation)")
    a.add_argument("--health-only", action="store_true",
                   help="print only the solver-health figures")
    a.add_argument("--all-rpms", action="store_true",
                   help="with --health-only: the fine sweep at every run's RPM")
    a.add_argument("--check", metavar="PROPELLER",
                   help="regression guard on one propeller's mean errors")
    a.add_argument("--max-ct-error", type=float, help="guard limit, mean |CT| error in percent")
    a.add_argument("--max-cp-error", type=float, help="guard limit, mean |CP| error in percent")
    args = a.parse_args(argv)
    if args.check and (args.max_ct_error is None or args.max_cp_error is None):
        a.error("--check needs --max-ct-error and --max-cp-error")
    return args


def _label(path, root):
    """How a database is named in the report: relative to the root when
    inside it, and the start of its SHA-256."""
    full = os.path.abspath(path)
    shown = os.path.relpath(full, root) if full.startswith(root + os.sep) else path
    with open(full, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:12]
    return "`%s` (sha256 %s…)" % (shown, digest)


class Context:
    """Engines (one per database) and the section data of each family."""

    def __init__(self, args, work):
        self.root = os.path.abspath(args.root)
        self.driver = args.driver or os.path.join(self.root, "build", "skarvel")
        self.work = work
        self.databases = {}
        for family, entry in assumptions.FAMILIES.items():
            self.databases[family] = args.database or os.path.join(self.root, entry["database"])
        for item in args.family_database:
            family, _, path = item.partition("=")
            if family not in assumptions.FAMILIES or not path:
                raise SystemExit("--family-database: expected FAMILY=PATH with FAMILY one of "
                                 + ", ".join(sorted(assumptions.FAMILIES)))
            self.databases[family] = path
        self.engines = {}
        self.sections = {f: assumptions.Section(f, self.root) for f in assumptions.FAMILIES}

    def setup(self, prop, **variant):
        family = assumptions.family_of(prop.name)
        database = os.path.abspath(self.databases[family])
        if database not in self.engines:
            self.engines[database] = engine_run.Engine(
                self.driver, os.path.join(self.work, "db%d" % len(self.engines)), database)
        return ev.Setup(prop, family, self.sections[family], self.engines[database],
                        _label(database, self.root), **variant)

    def families(self):
        return {f: (self.sections[f], _label(self.databases[f], self.root))
                for f in assumptions.FAMILIES}


def _apc(prop):
    return assumptions.family_of(prop.name) == "APC"


# One assumption changed at a time, with the propellers it applies to (None:
# every one); the SDA1075 section is measured, so its thickness and camber
# are not varied.
SENSITIVITY = [
    ("blade angle −1°", {"pitch_offset": -1.0}, None),
    ("blade angle +1°", {"pitch_offset": 1.0}, None),
    ("hub at r/R 0.30", {"hub": 0.30}, None),
    ("DA tip station at the blade angle of r/R 0.95", {"tip_angle_inboard": True},
     lambda prop: assumptions.family_of(prop.name) == "SDA1075"),
    ("DA4002 tables as measured", {"table_geometry": True},
     lambda prop: prop.geometry != prop.table_geometry),
    ("APC angles to the chord line", {"reference": assumptions.CHORD_LINE}, _apc),
    ("APC camber 0.03", {"camber": 0.03}, _apc),
    ("APC camber 0.05", {"camber": 0.05}, _apc),
    ("APC t/c × 0.75", {"thickness_scale": 0.75}, _apc),
    ("APC t/c × 1.25", {"thickness_scale": 1.25}, _apc),
    ("APC t/c × 0.75, camber 0.06 (hollow lower side)",
     {"thickness_scale": 0.75, "camber": 0.06}, _apc),
]


def _sensitivity(ctx, prop, base):
    variants = []
    for name, change, applies in SENSITIVITY:
        if applies is not None and not applies(prop):
            variants.append((name, None))
            continue
        e = ev.Evaluation(ctx.setup(prop, **change), with_static=False)
        variants.append((name, (e.pooled.mean_ct, e.pooled.mean_cp)))
    return (prop.name, variants, (base.pooled.mean_ct, base.pooled.mean_cp))


# Blade-angle offsets the fit tries, degrees: the data's README puts the
# uncertainty of the measured angles at 1 to 3°.
FIT_OFFSETS = [0.25 * k for k in range(-8, 9)]

# Blade elements of the blade-element momentum reference.
REFERENCE_ELEMENTS = 50


def fitted(ctx, prop):
    """The offset, the same at every station, whose evaluation has the
    least sum of mean |CT| and |CP| errors, and that evaluation."""
    best = None
    for offset in FIT_OFFSETS:
        e = ev.Evaluation(ctx.setup(prop, pitch_offset=offset), with_static=False)
        if e.pooled.mean_ct is None or e.pooled.mean_cp is None:
            continue
        score = e.pooled.mean_ct + e.pooled.mean_cp
        if best is None or score < best[0]:
            best = (score, offset, e)
    return best[1:] if best else None


def _print_health(ctx, props):
    print("%-18s %18s %9s %16s %10s %6s %12s %15s %15s %15s %15s"
          % ("propeller", "limit, measured", "sweep RPM", "limit, sweep", "CT scatter", "MWARN",
             "limit, J<%g" % metrics.LOW_J, "step CT/CP %", "at J %g" % metrics.LOW_J,
             "jump CT/CP %", "at J %g" % metrics.LOW_J))
    totals = [0, 0, 0, 0, 0, 0]
    for prop in props:
        h = ev.Health(ctx.setup(prop))
        low = h.low
        totals = [totals[0] + h.measured_limit, totals[1] + h.measured_points,
                  totals[2] + h.sweep_limit, totals[3] + len(h.js),
                  totals[4] + low.limit, totals[5] + low.below]
        print("%-18s %8d/%3d %4.0f%% %9d %6d/%2d %4.0f%% %9.2f%% %3d,%2d %9d/%2d %7.1f/%5.1f "
              "%9.1f/%5.1f %9.1f/%5.1f %9.1f/%5.1f"
              % (prop.name, h.measured_limit, h.measured_points, 100 * h.measured_share, h.rpm,
                 h.sweep_limit, len(h.js), 100 * h.sweep_share, 100 * h.scatter,
                 h.measured_mach, h.sweep_mach, low.limit, low.below, 100 * low.ct_step[0],
                 100 * low.cp_step[0], 100 * low.ct_step[2], 100 * low.cp_step[2],
                 100 * low.ct_jump[0], 100 * low.cp_jump[0], 100 * low.ct_jump[2],
                 100 * low.cp_jump[2]))
    print("%-18s %8d/%3d %4.0f%% %9s %6d/%2d %4.0f%% %17s %9d/%2d"
          % ("all", totals[0], totals[1], 100.0 * totals[0] / totals[1], "", totals[2],
             totals[3], 100.0 * totals[2] / totals[3], "", totals[4], totals[5]))


def _print_sweeps(ctx, props):
    """The fine sweep at every run's RPM: RPM: CT scatter / points at the
    wake-pass limit."""
    print("fine sweeps at every run RPM: RPM: CT scatter / points at the wake-pass limit "
          "(of %d)" % ev.SWEEP_POINTS)
    for prop in props:
        setup = ctx.setup(prop)
        js = ev.sweep_range(prop)[0]
        cells = []
        for rpm in sorted(run.rpm for run in prop.runs):
            sweep = ev.Sweep(setup, rpm, js)
            cells.append("%d: %.2f%%/%d" % (rpm, 100 * sweep.scatter, sweep.limit))
        print("%-18s %s" % (prop.name, "  ".join(cells)))


def _check(ctx, props, args):
    prop = next((p for p in props if p.name == args.check), None)
    if prop is None:
        raise SystemExit("no propeller %s" % args.check)
    e = ev.Evaluation(ctx.setup(prop), with_static=False)
    ct, cp = e.pooled.mean_ct, e.pooled.mean_cp
    print("%s: mean |CT| error %.2f %% (limit %g), mean |CP| error %.2f %% (limit %g), "
          "%d points" % (prop.name, ct, args.max_ct_error, cp, args.max_cp_error,
                         e.pooled.counted))
    return 0 if ct <= args.max_ct_error and cp <= args.max_cp_error else 1


def main(argv):
    args = parse_arguments(argv)
    work = args.work or tempfile.mkdtemp(prefix="skv_")
    try:
        ctx = Context(args, work)
        props = measured.read_all(os.path.join(ctx.root, "data", "validation"))
        assumptions.reconcile(props)
        if args.propeller:
            props = [p for p in props if p.name in args.propeller]
        if args.check:
            return _check(ctx, props, args)
        if args.health_only:
            _print_health(ctx, props)
            if args.all_rpms:
                _print_sweeps(ctx, props)
            return 0
        evaluations, healths, sensitivities, fits, references = [], [], [], [], []
        polars = {}
        for prop in props:
            e = ev.Evaluation(ctx.setup(prop))
            evaluations.append(e)
            healths.append(ev.Health(e.setup, e))
            sensitivities.append(_sensitivity(ctx, prop, e))
            fit = fitted(ctx, prop)
            if fit:
                fit[1].analyse_static()
                fits.append(fit)
            references.append(Comparison(ctx, prop, polars, 0.0, REFERENCE_ELEMENTS))
        report.write(args.report or os.path.join(ctx.root, "docs", "VALIDATION.md"),
                     args.figures or os.path.join(ctx.root, "docs", "validation"),
                     evaluations, healths, ctx.families(), sensitivities, fits, FIT_OFFSETS,
                     references)
        return 0
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
