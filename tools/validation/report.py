"""Writing docs/VALIDATION.md and its figures."""

import os

import assumptions
import evaluation as ev
import metrics
import svg_plot

COMMAND = "python3 tools/validation/validate.py"


def _f(value, fmt, missing="–"):
    return missing if value is None else fmt % value


def _mark(ok):
    return "pass" if ok else "**fail**"


def _trend(value):
    """A slope of peak efficiency per 1000 RPM, with the word for its sign."""
    if value is None:
        return "–"
    word = "rises" if value > 0 else ("falls" if value < 0 else "flat")
    return "%s %+.3f" % (word, value)


def _figure(evaluation, directory):
    prop = evaluation.setup.prop
    runs = []
    for r in evaluation.runs:
        pred = [(p[0], x.ct, x.cp, x.eff) for p, x in zip(r.run.points, r.results)
                if p[0] >= metrics.ENGINE_LOWEST_J]
        runs.append(("%d RPM" % r.run.rpm, list(r.run.points), pred))
    statics = ([(s[1], s[2]) for s in prop.static], [(x.ct, x.cp) for x in evaluation.static])
    name = prop.name + ".svg"
    svg_plot.write_figure(os.path.join(directory, name), 
                            "%s: B = %d, D = %.4g in" % (prop.name, prop.blades,
                                                         prop.diameter / 0.0254), runs, statics)
    return name


def _goal_cells(e):
    """The figures of one evaluation against the goals and a mark per goal,
    as table cells from the mean CT error on."""
    p = e.passes
    zero = _f(e.worst_zero, "%.3f")
    if e.zero_missing:
        zero += " (%d of %d runs without predicted J₀)" % (e.zero_missing, e.zero_runs)
    return " | ".join([_f(e.pooled.mean_ct, "%.1f"), _f(e.pooled.mean_cp, "%.1f"),
                       _f(e.worst_peak, "%.3f"), zero,
                       "%s / %s" % (_trend(e.trend_measured), _trend(e.trend_predicted)),
                       _mark(p["CT"]), _mark(p["CP"]), _mark(p["peak"]), _mark(p["zero"]),
                       _mark(p["trend"]), _mark(all(p.values()))])


def _summary(lines, evaluations, healths):
    lines += ["## Summary", "",
              "Goals: mean |CT| and |CP| error ≤ %g %% over the points with measured CT > %g "
              "(J ≥ %g), peak efficiency within %g and zero-thrust J within %g in every run, "
              "and the change of peak efficiency with RPM reproduced in sign."
              % (ev.GOAL_MEAN_ERROR, metrics.MIN_CT, metrics.ENGINE_LOWEST_J,
                 ev.GOAL_PEAK_EFFICIENCY, ev.GOAL_ZERO_THRUST_J), "",
              "| propeller | database | mean CT err % | mean CP err % | worst peak-η err "
              "| worst zero-thrust J err | peak η per 1000 RPM, measured / predicted "
              "| CT | CP | peak η | J₀ | trend | all |",
              "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for e in evaluations:
        lines.append("| %s | %s | %s |" % (e.setup.prop.name, e.setup.database_label,
                                           _goal_cells(e)))
    lines += ["", "### Solver health", "",
              "Wake passes at the limit: points whose wake iteration stopped at the 90-pass "
              "limit (NWAKE = 90), of the measured points with J ≥ %g, and of a fine sweep of "
              "%d J values from %g to %g × J₀ at the highest run RPM (J₀ the measured "
              "zero-thrust J of the highest-RPM run that reaches zero thrust); the iteration "
              "has more trouble at higher RPM (`--health-only --all-rpms` shows every RPM). CT scatter: rms "
              "deviation of CT along that sweep from the least-squares parabola through each "
              "point and its two neighbours on each side, over the mean CT of the sweep. "
              "Mach warnings: points flagged with supersonic regions (MWARN), measured points "
              "and sweep; the tip Mach number stays below 0.3 throughout, so each flag comes "
              "from the iteration's local speeds."
              % (metrics.ENGINE_LOWEST_J, ev.SWEEP_POINTS, metrics.ENGINE_LOWEST_J,
                 ev.SWEEP_END), "",
              "| propeller | at the limit, measured points | sweep RPM | sweep J | "
              "at the limit, sweep | CT scatter | Mach warnings |",
              "|---|---|---|---|---|---|---|"]
    for h, e in zip(healths, evaluations):
        lines.append("| %s | %d / %d (%.0f %%) | %d | %.3f – %.3f | %d / %d (%.0f %%) | %.2f %% "
                     "| %d, %d |"
                     % (e.setup.prop.name, h.measured_limit, h.measured_points,
                        100 * h.measured_share, h.rpm, h.js[0], h.js[-1], h.sweep_limit,
                        len(h.js), 100 * h.sweep_share, 100 * h.scatter, h.measured_mach,
                        h.sweep_mach))
    lines.append("")


def _assumptions(lines, evaluations, families):
    lines += ["## How the propellers are analysed", "",
              "- Each run's points are analysed at the run's nominal RPM and measured J "
              "(speed = J · RPM / 60 · D), sea-level standard atmosphere (kinematic viscosity "
              "1.46·10⁻⁵ m²/s, close to the test conditions the data's Reynolds numbers imply).",
              "- Geometry: the measured r/R, c/D and blade angle of every station of the table, "
              "r/R 0.15 to 1.00 (the tip edge station included as measured). The hub is the "
              "first station, r/R %.2f. Resolution \"fine\" (%d radial intervals)."
              % (assumptions.HUB_RATIO, 10),
              "- One blade measured twice: the DA4002 9x4.76 is the 9x6.75 blade on a hub "
              "that lowers its pitch by 5° (its nominal pitch follows from exactly 5°), yet "
              "the two measured tables differ by only 2.98–3.58° from r/R 0.4 to 0.9 (3.07° "
              "at 0.75) and in chord by 1.5 %, so at least one of them is off by a degree or "
              "more. Both are analysed with the mean of the two tables, station by station "
              "(chord and blade angle, the other table's angles shifted by the 5°): +0.97° "
              "on the 9x6.75 table and −0.97° on the 9x4.76 table at r/R 0.75. The "
              "sensitivity table shows the tables as measured.",
              "- Blade-angle reference: the databases count the angle of attack from the "
              "chord line. On the DA blades the measured angles are taken as chord-line angles "
              "and go unchanged into the twist column. On the APC blades, assumed "
              "flat-bottomed, they are taken as angles of the flat bottom (the line a flat "
              "surface under the blade takes; UIUC does not state its reference line), and the "
              "twist column is the measured angle plus the angle between that line and the "
              "assumed section's chord line, computed from the section at each station (see "
              "the table below). Every point is analysed with the load \"BETA_75\" equal to "
              "the twist at r/R 0.75 as the deck writer interpolates it, so the blade-angle "
              "offset of the analysis is zero and each station runs at its twist.",
              "- The analysis scales the chords to the project's activity factor. The project "
              "therefore states the geometry's own activity factor, found from one trial run "
              "(the echoed chords at a trial factor of 10 000).",
              "- Points below J = %g are raised to J = %g by the analysis; they are shown in "
              "the tables' point counts but left out of every statistic. Static rows (J = 0) "
              "are analysed at their RPM, which the analysis runs at J = %g; they are listed "
              "per propeller and drawn at J = 0 in the figures, outside the statistics."
              % ((metrics.ENGINE_LOWEST_J,) * 3),
              "- Zero-thrust J: linear between the two points around the first change of sign "
              "of CT; where the prediction stays positive over a run whose measurement crosses "
              "zero, the straight line through the prediction's last two points (marked *).",
              "- Peak efficiency per run: the largest efficiency over the counted points, "
              "measured (the table's η) and predicted (at the same J, where the prediction has "
              "positive CT and CP); compared only in runs whose measured peak lies inside the "
              "run (not at its first or last counted point). The trend with RPM is "
              "the least-squares slope of the peak efficiency over the RPM levels (runs "
              "within %g %% RPM pooled)." % (100 * metrics.SAME_RPM), "",
              "| family | propellers | section, thickness and camber | polar database |",
              "|---|---|---|---|"]
    for family, (section, label) in sorted(families.items()):
        members = ", ".join(e.setup.prop.name for e in evaluations if e.setup.family == family)
        lines.append("| %s | %s | %s | %s |" % (family, members, section.text, label))
    lines += ["", "The SDA1075 propellers analysed on a NACA 4-digit database take the NACA "
              "section of the SDA1075's thickness and camber; a database made from the "
              "SDA1075 itself is entered per family in `tools/validation/assumptions.py` or "
              "named with `--family-database SDA1075=PATH`.", ""]


def _sensitivity(lines, sensitivities):
    if not sensitivities:
        return
    names = [n for n, _ in sensitivities[0][1]]
    lines += ["## Sensitivity", "",
              "Mean |CT| / |CP| error (%) of every propeller with one assumption changed: the "
              "blade angle of every station by ±1° (the uncertainty of the measured angles "
              "and of their reference line), the hub of the analysis at r/R 0.30 (the "
              "stations inboard left out; on the DA blades the root fitting ends there), on "
              "the DA blades the tip edge station (r/R 1.00, whose measured angle is not "
              "reliable) at the blade angle of r/R 0.95, the DA4002 tables as measured, and "
              "for the APC propellers, whose sections are not published, the blade-angle "
              "reference and the assumed camber and thickness (camber 0.03 or 0.05 at every "
              "station; t/c scaled with the camber following the flat-bottom rule; a thin "
              "section with the hollow lower side of a camber above half its thickness, at "
              "the end of the database's camber axis). Each variant computes the "
              "flat-bottom angle from its own section.", "",
              "| propeller | as assumed | " + " | ".join(names) + " |",
              "|---|---|" + "---|" * len(names)]
    for prop, base, variants in ((s[0], s[2], s[1]) for s in sensitivities):
        cells = [_f(v, "%.1f / %.1f", "–") if v else "–" for _, v in variants]
        lines.append("| %s | %.1f / %.1f | %s |" % (prop, base[0], base[1], " | ".join(cells)))
    lines.append("")


def _propeller(lines, e, h, figure_path):
    prop = e.setup.prop
    s = e.setup
    lines += ["## %s" % prop.name, "", "%s. Section family %s, database %s; "
              "activity factor %.2f, blade angle at r/R 0.75 %.3f°."
              % (prop.title, s.family, s.database_label,
                 s.activity_factor, s.blade_angle), "",
              "| RPM | points (J < %g) | mean / worst CT err %% | mean / worst CP err %% "
              "| peak η measured / predicted (err) | J₀ measured / predicted | wake limit |"
              % metrics.ENGINE_LOWEST_J,
              "|---|---|---|---|---|---|---|"]
    for r in e.runs:
        f = r.figures
        if r.zero_measured is None:
            zero = "–"
        elif r.zero_predicted is None:
            below = all(x.ct <= 0.0 for x in r.results)
            zero = "%.3f / %s" % (r.zero_measured,
                                  "< %.3f" % r.run.points[0][0] if below else "–")
        else:
            zero = "%.3f / %.3f%s" % (r.zero_measured, r.zero_predicted,
                                      "*" if r.zero_extrapolated else "")
        peak_error = _f(f.peak_error, "%+.3f") if f.peak_inside else "no peak in the run"
        lines.append("| %d | %d (%d) | %s / %s | %s / %s | %s / %s (%s) | %s | %d / %d |" % (
            r.run.rpm, f.points, f.floored, _f(f.mean_ct, "%.1f"), _f(f.worst_ct, "%.1f"),
            _f(f.mean_cp, "%.1f"), _f(f.worst_cp, "%.1f"), _f(f.peak_measured, "%.3f"),
            _f(f.peak_predicted, "%.3f"), peak_error, zero, f.wake_limit,
            f.analysed))
    f = e.pooled
    lines.append("| all | %d (%d) | %s / %s | %s / %s | | | %d / %d |" % (
        f.points, f.floored, _f(f.mean_ct, "%.1f"), _f(f.worst_ct, "%.1f"),
        _f(f.mean_cp, "%.1f"), _f(f.worst_cp, "%.1f"), f.wake_limit, f.analysed))
    if e.levels:
        lines += ["", "Peak efficiency by RPM level, measured / predicted: " + ", ".join(
            "%.0f: %.3f / %.3f" % lv for lv in e.levels) + "."]
    if prop.static:
        ct = [abs(x.ct - m[1]) / m[1] * 100 for m, x in zip(prop.static, e.static)]
        cp = [abs(x.cp - m[2]) / m[2] * 100 for m, x in zip(prop.static, e.static)]
        lines += ["", "Static rows (%d, %d–%d RPM; predicted at J = %g): measured CT %.4f–%.4f, "
                  "predicted %.4f–%.4f; measured CP %.4f–%.4f, predicted %.4f–%.4f; mean "
                  "|CT| / |CP| difference %.1f / %.1f %%."
                  % (len(prop.static), prop.static[0][0], prop.static[-1][0],
                     metrics.ENGINE_LOWEST_J, min(m[1] for m in prop.static),
                     max(m[1] for m in prop.static), min(x.ct for x in e.static),
                     max(x.ct for x in e.static), min(m[2] for m in prop.static),
                     max(m[2] for m in prop.static), min(x.cp for x in e.static),
                     max(x.cp for x in e.static), sum(ct) / len(ct), sum(cp) / len(cp))]
    lines += ["", "Fine sweep at %d RPM: %d of %d points at the wake-pass limit, CT scatter "
              "%.2f %% (J₀ for the sweep: %s, %.3f)."
              % (h.rpm, h.sweep_limit, len(h.js), 100 * h.scatter, h.j_zero_source, h.j_zero),
              "", "![%s](%s)" % (prop.name, figure_path), ""]


def _fitted_angles(lines, fits, offsets):
    """The goals once more, each propeller at the blade-angle offset that
    fits it best."""
    if not fits:
        return
    lines += ["## With the blade angle fitted", "",
              "The measured blade angles are the least certain input (1 to 3° by the data's "
              "own account, and one degree moves the mean errors by 10 to 20 points). The "
              "table below repeats the goals with every propeller at the one offset, the "
              "same at every station, that makes the sum of its mean |CT| and |CP| errors "
              "least (tried from %+g° to %+g° in steps of %g°). It is a diagnostic, not a "
              "prediction: what is left shows what the model and the polars leave over when "
              "the pitch is right. The offsets differ between propellers, in sign too, so "
              "they are not one bias of the analysis." % (offsets[0], offsets[-1],
                                                         offsets[1] - offsets[0]), "",
              "| propeller | offset | mean CT err % | mean CP err % | worst peak-η err "
              "| worst zero-thrust J err | peak η per 1000 RPM, measured / predicted "
              "| CT | CP | peak η | J₀ | trend | all |",
              "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for offset, e in fits:
        lines.append("| %s | %+.2f° | %s |" % (e.setup.prop.name, offset, _goal_cells(e)))
    lines.append("")


def _zero_thrust_trend(lines, evaluations):
    """Zero-thrust J of the lowest- and highest-RPM runs that have it,
    measured and predicted: how the sections' zero-lift angle moves with the
    Reynolds number in the polars and in the wind tunnel."""
    lines += ["## What bounds the agreement", "",
              "Zero-thrust J of the lowest- and the highest-RPM run that reach zero thrust "
              "(measured and predicted; * extrapolated prediction). Near zero thrust the "
              "outer sections work close to their zero-lift angle, so the change of J₀ with "
              "RPM shows how that angle moves with the Reynolds number, in the polars and in "
              "the wind tunnel.", "",
              "| propeller | RPM | measured J₀ | predicted J₀ | change, measured / predicted |",
              "|---|---|---|---|---|"]
    for e in evaluations:
        ends = e.zero_thrust_ends()
        if ends is None:
            continue
        low, high = ends

        def pred(r):
            return "%.3f%s" % (r.zero_predicted, "*" if r.zero_extrapolated else "")
        lines.append("| %s | %d → %d | %.3f → %.3f | %s → %s | %+.3f / %+.3f |"
                     % (e.setup.prop.name, low.run.rpm, high.run.rpm, low.zero_measured,
                        high.zero_measured, pred(low), pred(high),
                        high.zero_measured - low.zero_measured,
                        high.zero_predicted - low.zero_predicted))
    lines.append("")


def _reference(lines, comparisons):
    """The engine against the blade-element momentum reference on the same
    inputs."""
    if not comparisons:
        return
    lines += ["An independent check of the model: a textbook blade-element momentum "
              "analysis (`tools/validation/reference_bem.py`: annulus momentum with "
              "Prandtl's tip and hub loss, %d blade elements) on the same stations, polar "
              "database, lookup rules and atmosphere, at the same points "
              "(`tools/validation/compare_reference.py` prints one run point by point). "
              "Errors against the measurement as above; the differences are engine minus "
              "reference in percent of the measured value (mean, and the largest), and the "
              "largest efficiency difference where both predict thrust."
              % comparisons[0].elements, "",
              "| propeller | engine: mean CT / CP err % | reference: mean CT / CP err % "
              "| CT difference % | CP difference % | largest η difference |",
              "|---|---|---|---|---|---|"]
    for c in comparisons:
        lines.append("| %s | %.1f / %.1f | %.1f / %.1f | %+.1f (%+.1f) | %+.1f (%+.1f) | %+.3f |"
                     % (c.prop.name, c.engine_ct, c.engine_cp, c.reference_ct,
                        c.reference_cp, c.ct_diff[0], c.ct_diff[1], c.cp_diff[0],
                        c.cp_diff[1], c.eta_diff / 100.0))
    lines += ["", "Both analyses miss the measurements by about as much, so the misses come "
              "from the inputs (blade angles, section polars, the APC sections), not from the "
              "engine's wake model. On the DA propellers the engine gives a few per cent less "
              "thrust and power than the reference: its radial integration (10 intervals, "
              "\"fine\") takes 1.5 to 3 % off both, and on one point looked at station by "
              "station (da4022_9x6.75_B2, 2018 RPM, J 0.304) its lifting line puts the inflow "
              "angle 0.4 to 0.5° above the reference's from r/R 0.71 to 0.92.", ""]


# What the measured data and the polars leave open; figures of the data
# files and the polar databases, which the report does not recompute.
LIMITS = (
    "- Blade angles. One degree at every station moves the mean errors by 10 to 20 points "
    "(sensitivity table), and the measured angles are uncertain by more than that: the "
    "two DA4002 tables of one blade disagree by 1.9° (above), Deters et al. found the "
    "same image-based method under-reading twist, and UIUC does not state the reference "
    "line. Between blades: the DA4022 9-in blade (c/R 0.23) and the DA4002 9x6.75 "
    "blade (c/R 0.18) have the same design pitch and almost the same measured angle at "
    "r/R 0.75 (18.97° and 18.79°), yet at J ≈ 0.27 and about 4 050 RPM the wider blade "
    "gives only 3 % more thrust (CT 0.1166 against 0.1128) at the same power (CP 0.0726 "
    "against 0.0729), where its chord is 29 % larger; the same DA4022 blades on 2, 3 and "
    "4-blade hubs step in CT by 1.32 and 1.60, which the analysis reproduces within 2 %. "
    "The two blades' real angles therefore likely differ by more than their tables say; "
    "the fitted offsets (table above) add 0.75 to 1° to that difference, with opposite "
    "signs on the two blades.\n"
    "- Section polars at Reynolds numbers 2·10⁴ to 10⁵. The SDA1075 database is made at "
    "xfoil's Ncrit 3: its zero-lift angle stays within −1.35° to −1.62° from 2·10⁴ to "
    "10⁵ (thin-aerofoil value of its mean line −1.45°), where at Ncrit 7 laminar bubbles "
    "move it from +0.3° to −1.8°. With it the rise of peak efficiency with RPM comes out "
    "1.00 to 1.36 times the measured one on the DA propellers (summary table; Ncrit 7: "
    "1.9 to 2.7 times) and the zero-thrust J moves with RPM about as measured (table "
    "above); `data/README.md` compares Ncrit 2 to 9. What no Ncrit removes is a level: "
    "the predicted peak efficiency is 0.03 to 0.06 too high in every DA run, at low and "
    "high RPM alike, and fitting the blade angle leaves it (worst errors 0.027 to 0.059). "
    "At 10⁵ the polars of every Ncrit "
    "are close (best lift-to-drag ratio 45 to 48), so the printed blades' sections must "
    "have more drag than xfoil's smooth section. The data hold no section measurements "
    "to size it; in the reference analysis above, every drag coefficient of the database "
    "raised by half (`compare_reference.py --drag-factor 1.5`) turns the DA runs' "
    "peak-efficiency errors from +0.04 to +0.07 into −0.03 to +0.02, so about a third more drag than xfoil's would close the gap.\n"
    "- APC sections. Not published; the slow flyer reaches zero thrust at J 0.59–0.62 "
    "with a measured angle of 9.5° at r/R 0.75 (geometric P/D 0.40), which asks for "
    "sections whose zero-lift line lies about 5° above the measured line. The "
    "flat-bottomed section gives about 3.5° of that (its zero-lift angle, −2.5° at a "
    "Reynolds number of 10⁵, and its 1° reference angle); 2 to 3° more at every station "
    "bring the slow flyer to 12 to 13 % in CT and 10 to 16 % in CP. A "
    "thinner, more cambered section (hollow lower side) helps the power more than the "
    "thrust, and the default database's camber axis ends at 0.06, so a camber above "
    "that cannot be represented (the lookup clamps).")


def write(path, figures, evaluations, healths, families, sensitivities, fits=(),
          fit_offsets=(), references=()):
    """The report and one figure per propeller."""
    os.makedirs(figures, exist_ok=True)
    link_dir = os.path.relpath(figures, os.path.dirname(os.path.abspath(path)))
    lines = ["# Validation against measured propellers", "",
             "Predicted CT, CP and efficiency of eight small propellers, measured in a wind "
             "tunnel at low Reynolds numbers, against the measurements "
             "(`data/validation/`, see its README for the sources and caveats). "
             "Written by `%s`; run it again after any change of the engine or the "
             "polar databases." % COMMAND, ""]
    _summary(lines, evaluations, healths)
    _assumptions(lines, evaluations, families)
    _sensitivity(lines, sensitivities)
    _fitted_angles(lines, fits, fit_offsets)
    _zero_thrust_trend(lines, evaluations)
    _reference(lines, references)
    lines += [LIMITS, ""]
    for e, h in zip(evaluations, healths):
        name = _figure(e, figures)
        _propeller(lines, e, h, link_dir + "/" + name)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
