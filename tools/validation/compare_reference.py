#!/usr/bin/env python3
"""The engine against an independent blade-element momentum analysis
(reference_bem.py) on the same inputs: every measured propeller, set up as
the validation report sets it up (stations, polar database, atmosphere,
blade angles), analysed by both at every measured point with J >= 0.15.
From the repository root, after building the driver (build/skarvel):

    python3 tools/validation/compare_reference.py [--offset DEG]

Prints one row per propeller: the mean |CT| and |CP| errors against the
measurement (percent, over the points with measured CT > 0.01) of the
engine and of the reference, and over the same points the mean and the
largest difference engine minus reference in CT and CP (percent of the
measured value, signed) and the largest efficiency difference (where both
also predict CT > 0.01); then one run point by point. Standard library only."""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import assumptions  # noqa: E402
import evaluation as ev  # noqa: E402
import measured  # noqa: E402
import metrics  # noqa: E402
import reference_bem  # noqa: E402
import validate  # noqa: E402

# The run shown point by point.
DETAIL_PROPELLER = "da4022_9x6.75_B2"
DETAIL_RPM = 4042


def _arguments(argv):
    a = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    a.add_argument("--root", default=validate.ROOT, help="repository root (default: %(default)s)")
    a.add_argument("--driver", help="the skarvel driver (default: ROOT/build/skarvel)")
    a.add_argument("--database", help="polar database for every family")
    a.add_argument("--family-database", action="append", default=[], metavar="FAMILY=PATH",
                   help="polar database of one family (%s)" % ", ".join(
                       sorted(assumptions.FAMILIES)))
    a.add_argument("--work", help="working directory for the jobs (default: a temporary one)")
    a.add_argument("--propeller", action="append", default=[],
                   help="only this propeller (table name without .txt); repeatable")
    a.add_argument("--offset", type=float, default=0.0, metavar="DEG",
                   help="blade-angle offset of both analyses, degrees (default 0)")
    a.add_argument("--elements", type=int, default=50,
                   help="blade elements of the reference (default %(default)s)")
    return a.parse_args(argv)


class Pair:
    """One measured point (J, CT, CP, eta) with the engine's result and the
    reference's."""

    def __init__(self, rpm, measured_point, engine, reference):
        self.rpm, self.measured = rpm, measured_point
        self.engine, self.reference = engine, reference

    @property
    def counted(self):
        return metrics.counted(self.measured[0], self.measured[1])


class Comparison:
    """Engine and reference at every measured point of one propeller with
    J >= the engine's lowest J."""

    def __init__(self, ctx, prop, polars, offset, elements):
        self.prop = prop
        setup = ctx.setup(prop, pitch_offset=offset)
        evaluation = ev.Evaluation(setup, with_static=False)
        path = os.path.abspath(ctx.databases[assumptions.family_of(prop.name)])
        if path not in polars:
            polars[path] = reference_bem.PolarDatabase(path)
        rotor = reference_bem.Rotor(setup.stations, prop.diameter, prop.blades, polars[path],
                                    elements=elements)
        self.pairs = [Pair(r.run.rpm, p, e, rotor.point(r.run.rpm, p[0], offset))
                      for r in evaluation.runs for p, e in zip(r.run.points, r.results)
                      if p[0] >= metrics.ENGINE_LOWEST_J]
        counted = [q for q in self.pairs if q.counted]
        self.counted = len(counted)
        self.engine_ct = _mean(abs(q.engine.ct / q.measured[1] - 1) for q in counted)
        self.engine_cp = _mean(abs(q.engine.cp / q.measured[2] - 1) for q in counted)
        self.reference_ct = _mean(abs(q.reference.ct / q.measured[1] - 1) for q in counted)
        self.reference_cp = _mean(abs(q.reference.cp / q.measured[2] - 1) for q in counted)
        # In fractions of the measured value: the reference's own CT passes
        # through zero near the measured points of least thrust.
        ct_diff = [(q.engine.ct - q.reference.ct) / q.measured[1] for q in counted]
        cp_diff = [(q.engine.cp - q.reference.cp) / q.measured[2] for q in counted]
        self.ct_diff = (_mean(ct_diff), _largest(ct_diff))
        self.cp_diff = (_mean(cp_diff), _largest(cp_diff))
        # Efficiency only where both give thrust (near zero thrust it says
        # little, and it changes sign with CT).
        self.eta_diff = _largest([q.engine.eff - q.reference.eta for q in counted
                                  if min(q.engine.ct, q.reference.ct) > metrics.MIN_CT
                                  and min(q.engine.cp, q.reference.cp) > 0.0])
        # Reference points with an element that found no root or lies in the
        # turbulent wake state, over every analysed point.
        self.reference_flagged = sum(1 for q in self.pairs
                                     if q.reference.unsolved or q.reference.turbulent_wake)


def _mean(values):
    values = list(values)
    return 100.0 * sum(values) / len(values) if values else float("nan")


def _largest(values):
    """The value of largest magnitude (signed), in percent for ratios."""
    return 100.0 * max(values, key=abs) if values else float("nan")


def _print_summary(comparisons, offset):
    print("Engine and blade-element momentum reference against measurement, blade-angle "
          "offset %+.2f deg" % offset)
    print("errors: mean |X/X_measured - 1| %%; engine vs reference: (X_engine - X_reference)"
          "/X_measured %%, mean and largest; over the points with measured CT > %.2f, J >= %.2f"
          % (metrics.MIN_CT, metrics.ENGINE_LOWEST_J))
    print("%-18s %4s | %7s %7s | %7s %7s | %7s %7s | %7s %7s | %6s | %s"
          % ("propeller", "pts", "eng CT", "eng CP", "ref CT", "ref CP", "dCT avg", "dCT max",
             "dCP avg", "dCP max", "max dη", "ref flagged"))
    for c in comparisons:
        print("%-18s %4d | %7.1f %7.1f | %7.1f %7.1f | %+7.1f %+7.1f | %+7.1f %+7.1f | "
              "%+6.3f | %d/%d"
              % (c.prop.name, c.counted, c.engine_ct, c.engine_cp, c.reference_ct,
                 c.reference_cp, c.ct_diff[0], c.ct_diff[1], c.cp_diff[0], c.cp_diff[1],
                 c.eta_diff / 100.0, c.reference_flagged, len(c.pairs)))


def _print_detail(comparison, rpm):
    print()
    print("%s, %d RPM run: measured, engine, reference" % (comparison.prop.name, rpm))
    print("%6s | %7s %7s %6s | %7s %7s %6s | %7s %7s %6s | %s"
          % ("J", "CT", "CP", "eta", "CT", "CP", "eta", "CT", "CP", "eta", "reference region"))
    for q in comparison.pairs:
        if q.rpm != rpm:
            continue
        m, e, r = q.measured, q.engine, q.reference
        print("%6.3f | %7.4f %7.4f %6.3f | %7.4f %7.4f %6.3f | %7.4f %7.4f %6.3f | %s"
              % (m[0], m[1], m[2], m[3], e.ct, e.cp, e.eff, r.ct, r.cp, r.eta, r.region))


def main(argv):
    args = _arguments(argv)
    with tempfile.TemporaryDirectory(prefix="skv_ref_") as scratch:
        ctx = validate.Context(args, args.work or scratch)
        props = measured.read_all(os.path.join(ctx.root, "data", "validation"))
        assumptions.reconcile(props)
        if args.propeller:
            props = [p for p in props if p.name in args.propeller]
        polars = {}
        comparisons = [Comparison(ctx, p, polars, args.offset, args.elements) for p in props]
    _print_summary(comparisons, args.offset)
    detail = next((c for c in comparisons if c.prop.name == DETAIL_PROPELLER), None)
    if detail is not None:
        _print_detail(detail, DETAIL_RPM)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
