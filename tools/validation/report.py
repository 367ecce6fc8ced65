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
        pred = [(p[0], x.ct, x.cp, x.eff) for p, x in zip(r.run.points, r.results)]
        runs.append(("%d RPM" % r.run.rpm, list(r.run.points), pred))
    statics = ([(s[1], s[2]) for s in prop.static], [(x.ct, x.cp) for x in evaluation.static])
    name = prop.name + ".svg"
    svg_plot.write_figure(os.path.join(directory, name), _figure_title(prop), runs, statics)
    return name


def _figure_title(prop):
    return "%s: B = %d, D = %.4g in" % (prop.name, prop.blades, prop.diameter / 0.0254)


def _static_figure(evaluation, fit, directory):
    """Static CT and CP against RPM, measured and predicted as assumed and,
    with a fit, at the fitted blade-angle offset."""
    prop = evaluation.setup.prop
    predictions = [("predicted, as assumed", evaluation.static)]
    if fit is not None:
        predictions.append(("predicted, blade angle %+.2f°" % fit[0], fit[1].static))
    name = prop.name + "_static.svg"
    svg_plot.write_static_figure(
        os.path.join(directory, name), _figure_title(prop) + ", static", prop.static,
        [(label, [(m[0], x.ct, x.cp) for m, x in zip(prop.static, results)])
         for label, results in predictions])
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


def _summary(lines, evaluations, healths, fit_of):
    lines += ["## Summary", "",
              "Goals: mean |CT| and |CP| error ≤ %g %% over the points with measured CT > %g "
              "(every J > 0 of the runs), peak efficiency within %g and zero-thrust J within "
              "%g in every run, and the change of peak efficiency with RPM reproduced in sign."
              % (ev.GOAL_MEAN_ERROR, metrics.MIN_CT, ev.GOAL_PEAK_EFFICIENCY,
                 ev.GOAL_ZERO_THRUST_J), "",
              "| propeller | database | mean CT err % | mean CP err % | worst peak-η err "
              "| worst zero-thrust J err | peak η per 1000 RPM, measured / predicted "
              "| CT | CP | peak η | J₀ | trend | all |",
              "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for e in evaluations:
        lines.append("| %s | %s | %s |" % (e.setup.prop.name, e.setup.database_label,
                                           _goal_cells(e)))
    _static_summary(lines, evaluations, healths, fit_of)
    lines += ["", "### Solver health", "",
              "Wake passes at the limit: points whose wake iteration stopped at the %d-pass "
              "limit (NWAKE = %d), of the measured points of the runs, and of a fine sweep of "
              "%d J values from %g to %g × J₀ at the highest run RPM (J₀ the measured "
              "zero-thrust J of the highest-RPM run that reaches zero thrust); the iteration "
              "has more trouble at higher RPM (`--health-only --all-rpms` shows every RPM). "
              "CT scatter: rms deviation of CT along that sweep from the least-squares "
              "parabola through each point and its two neighbours on each side, over the "
              "mean CT of the sweep. Mach warnings: points flagged with supersonic regions "
              "(MWARN), measured points and sweep; the tip Mach number stays below 0.3 "
              "throughout, so each flag comes from the iteration's local speeds."
              % (metrics.WAKE_PASS_LIMIT, metrics.WAKE_PASS_LIMIT, ev.SWEEP_POINTS,
                 metrics.LOW_J, ev.SWEEP_END), "",
              "Low J: a sweep of %d J values from %g to %g at the same RPM, across J = %g "
              "where the analysis changes from its tip-speed form to its forward-speed form: "
              "its points below J = %g at the wake-pass limit, the largest step of CT and of "
              "CP between neighbouring points over their mean (with the J where it starts), "
              "and the larger of the two steps that touch J = %g (continuity at the switch). "
              "A smooth curve steps by its slope times 0.01: at low J up to about 2 %%. The "
              "jumps take that slope out: each step less the mean of the steps on either "
              "side of it, over the mean of its two values (0 on a straight line or a "
              "parabola), largest and at J = %g; a step of the solution stands out there."
              % (len(ev.LOW_J_SWEEP), ev.LOW_J_SWEEP[0], ev.LOW_J_SWEEP[-1], metrics.LOW_J,
                 metrics.LOW_J, metrics.LOW_J, metrics.LOW_J), "",
              "| propeller | at the limit, measured points | sweep RPM | sweep J | "
              "at the limit, sweep | CT scatter | Mach warnings | at the limit, J < %g "
              "| largest step CT / CP | step at J %g, CT / CP | largest jump CT / CP "
              "| jump at J %g, CT / CP |" % ((metrics.LOW_J,) * 3),
              "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for h, e in zip(healths, evaluations):
        low = h.low
        lines.append("| %s | %d / %d (%.0f %%) | %d | %.3f – %.3f | %d / %d (%.0f %%) | %.2f %% "
                     "| %d, %d | %d / %d | %.1f %% (J %.2f) / %.1f %% (J %.2f) "
                     "| %.1f %% / %.1f %% | %.1f %% (J %.2f) / %.1f %% (J %.2f) "
                     "| %.1f %% / %.1f %% |"
                     % (e.setup.prop.name, h.measured_limit, h.measured_points,
                        100 * h.measured_share, h.rpm, h.js[0], h.js[-1], h.sweep_limit,
                        len(h.js), 100 * h.sweep_share, 100 * h.scatter, h.measured_mach,
                        h.sweep_mach, low.limit, low.below, 100 * low.ct_step[0],
                        low.ct_step[1], 100 * low.cp_step[0], low.cp_step[1],
                        100 * low.ct_step[2], 100 * low.cp_step[2], 100 * low.ct_jump[0],
                        low.ct_jump[1], 100 * low.cp_jump[0], low.cp_jump[1],
                        100 * low.ct_jump[2], 100 * low.cp_jump[2]))
    lines.append("")


def _static_cells(figures):
    """Mean |CT| / |CP| error with the signed mean errors."""
    return "%.1f / %.1f (%+.1f / %+.1f)" % (figures.mean_ct, figures.mean_cp,
                                            figures.bias_ct, figures.bias_cp)


def _static_summary(lines, evaluations, healths, fit_of):
    """The static rows of every propeller, as assumed and at the fitted
    blade-angle offset (fit_of: propeller name to (offset, evaluation)),
    against the static goal."""
    rows = []
    for e in evaluations:
        f = e.static_figures
        if f is None or not f.points:
            continue
        fit = fit_of.get(e.setup.prop.name)
        if fit is not None:
            offset, fe = fit
            g = fe.static_figures
            fitted = "%+.2f° | %s | %s | %d | %s" % (offset, _static_cells(g),
                                                     _f(g.fm_predicted, "%.3f"),
                                                     g.wake_limit, _mark(fe.static_passes))
        else:
            fitted = "– | – | – | – | –"
        rows.append("| %s | %d (%.0f–%.0f) | %s | %s / %s | %d | %s |"
                    % (e.setup.prop.name, f.points, min(m[0] for m in e.setup.prop.static),
                       f.top_rpm, _static_cells(f), _f(f.fm_measured, "%.3f"),
                       _f(f.fm_predicted, "%.3f"), f.wake_limit, fitted))
    if not rows:
        return
    lines += ["", "### Static thrust and power", "",
              "The static rows (J = 0) of every propeller, analysed at J = 0 at each row's RPM: "
              "mean |CT| / |CP| error in per cent of the measured value (signed mean errors in "
              "brackets, predicted minus measured), as assumed and at the blade-angle offset "
              "fitted on the advancing runs (\"With the blade angle fitted\" below); the hover "
              "figure of merit FM = CT^1.5 / (CP √(π/2)) at the highest RPM, measured and "
              "predicted; the static points whose wake iteration ended at the pass limit "
              "(NWAKE = %d). Goal: mean |CT| and |CP| error ≤ %g %% at the fitted offset."
              " Figures: static CT and CP against RPM per propeller (`*_static.svg`)."
              % (metrics.WAKE_PASS_LIMIT, ev.GOAL_STATIC_MEAN_ERROR), "",
              "| propeller | points (RPM) | mean CT / CP err %, as assumed "
              "| FM measured / predicted | at the limit | offset "
              "| mean CT / CP err %, fitted | FM predicted, fitted | at the limit, fitted "
              "| goal |",
              "|---|---|---|---|---|---|---|---|---|---|"]
    lines += rows
    _static_limits(lines, evaluations, healths, [fit_of[n] for n in sorted(fit_of)])


def _static_limits(lines, evaluations, healths, fits):
    """What bounds the static figures: the wake iteration (its pass limit,
    the scatter it leaves along RPM), the section drag and the assumed APC
    sections."""
    every = [e.static_figures for e in evaluations if e.static_figures is not None]
    points = sum(f.points for f in every)
    at_limit = sum(f.wake_limit for f in every)
    jump = None   # (predicted step, measured step, propeller, RPM from, RPM to)
    for _, fe in fits:
        rows, pred = fe.setup.prop.static, [x.ct for x in fe.static]
        for k in range(1, len(rows)):
            step = metrics.relative_steps(pred[k - 1:k + 1])[0]
            if jump is None or step > jump[0]:
                measured_step = metrics.relative_steps([rows[k - 1][1], rows[k][1]])[0]
                jump = (step, measured_step, fe.setup.prop.name, rows[k - 1][0], rows[k][0])
    low_limit = sum(h.low.limit for h in healths)
    low_points = sum(h.low.below for h in healths)
    biases_ct = [fe.static_figures.bias_ct for _, fe in fits if fe.static_figures.points]
    biases = [fe.static_figures.bias_cp for _, fe in fits if fe.static_figures.points]
    text = ["What bounds the static figures:",
            "- The wake iteration. %d of the %d static points end at the wake-pass limit "
            "(NWAKE = %d), and %d of the %d points below J = %g of the low-J sweeps (solver "
            "health below); a row at the limit is the last pass of an iteration that has "
            "not settled, not a converged wake. Along the RPM of the static rows the "
            "predicted CT steps by up to %.1f %% between neighbouring rows (%s, %.0f to "
            "%.0f RPM, measured %.1f %%), more than the measurement does; where both rows' "
            "wakes converged, such a step is the analysis's own, most likely the stations "
            "past stall settling on different solutions. Agreement better than that "
            "scatter cannot be read from these rows."
            % (at_limit, points, metrics.WAKE_PASS_LIMIT, low_limit, low_points,
               metrics.LOW_J, 100 * jump[0],
               jump[2], jump[3], jump[4], 100 * jump[1]) if jump else
            "- The wake iteration: %d of the %d static points end at the wake-pass limit."
            % (at_limit, points)]
    if biases:
        text.append(
            "- The sections past stall. Without forward speed the inner half of each blade "
            "works past the stall of its section, where its lift and drag are the "
            "database's post-stall data plus the rotational stall delay (Snel's lift, "
            "Eggers' drag; see How the propellers are analysed). That correlation comes from "
            "rotating blades of other shapes and is taken as published, not fitted to these "
            "propellers; without it the static CT and CP of every propeller were "
            "under-predicted (by 1 to 27 %% at the fitted offsets). At the fitted offsets "
            "the signed mean CT error of the static rows now runs from %+.1f to %+.1f %% "
            "and the CP error from %+.1f to %+.1f %%: the error left is of either sign, as "
            "a correlation's scatter is. The smooth xfoil sections lack drag (next to last "
            "item of the limits below: about a third more drag would close the "
            "peak-efficiency gap), which lowers the predicted CP here too."
            % (min(biases_ct), max(biases_ct), min(biases), max(biases)))
    text.append(
        "- The lifting line's induction factors change branch at a pitch angle of 5°, "
        "close to a static wake's pitch at the tip (the momentum inflow of its thrust: 4 "
        "to 6° for static CT 0.09 to 0.16) and to the outer wake's at J of about 0.15 "
        "to 0.3. The two forms are blended over 2° below that angle at every J, so a "
        "wake no longer steps there.")
    text.append(
        "- The APC sections are assumed (last item of the limits below); the static rows "
        "load the sections at higher angles of attack than any advancing run, where the "
        "assumed section and the database's data near stall decide the answer.")
    lines += [""] + text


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
              "- Every point is analysed at its own J; below J = %g the analysis runs in its "
              "tip-speed form (the wake pitched by the mean axial flow through the disk at "
              "J = 0, blending into each point's own inflow angle by J = %g). In that form "
              "the sections' polars carry the rotational stall delay of a rotating blade "
              "(lift CL + 3 (c/r)^2 (CL_attached - CL), Snel et al. 1994; drag of that "
              "lift as a force normal to the chord, Eggers et al. 2003), in full at J = 0 "
              "and fading linearly to none at J = %g, so that the advancing runs are "
              "analysed as before. Static rows (J = 0) are analysed at J = 0 at their RPM; "
              "they have their own table and figure and stay out of the statistics of the "
              "runs."
              % ((metrics.LOW_J,) * 3),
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


def _propeller(lines, e, h, figure_path, static_figure_path, fit):
    prop = e.setup.prop
    s = e.setup
    lines += ["## %s" % prop.name, "", "%s. Section family %s, database %s; "
              "activity factor %.2f, blade angle at r/R 0.75 %.3f°."
              % (prop.title, s.family, s.database_label,
                 s.activity_factor, s.blade_angle), "",
              "| RPM | points | mean / worst CT err % | mean / worst CP err % "
              "| peak η measured / predicted (err) | J₀ measured / predicted | wake limit |",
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
        lines.append("| %d | %d | %s / %s | %s / %s | %s / %s (%s) | %s | %d / %d |" % (
            r.run.rpm, f.points, _f(f.mean_ct, "%.1f"), _f(f.worst_ct, "%.1f"),
            _f(f.mean_cp, "%.1f"), _f(f.worst_cp, "%.1f"), _f(f.peak_measured, "%.3f"),
            _f(f.peak_predicted, "%.3f"), peak_error, zero, f.wake_limit, f.points))
    f = e.pooled
    lines.append("| all | %d | %s / %s | %s / %s | | | %d / %d |" % (
        f.points, _f(f.mean_ct, "%.1f"), _f(f.worst_ct, "%.1f"),
        _f(f.mean_cp, "%.1f"), _f(f.worst_cp, "%.1f"), f.wake_limit, f.points))
    if e.levels:
        lines += ["", "Peak efficiency by RPM level, measured / predicted: " + ", ".join(
            "%.0f: %.3f / %.3f" % lv for lv in e.levels) + "."]
    if prop.static:
        fitted = ""
        if fit is not None:
            g = fit[1].static_figures
            fitted = ("; at the fitted blade-angle offset %+.2f° predicted CT %s, CP %s, "
                      "mean |CT| / |CP| error %.1f / %.1f %%"
                      % (fit[0], _span(x.ct for x in fit[1].static),
                         _span(x.cp for x in fit[1].static), g.mean_ct, g.mean_cp))
        f = e.static_figures
        lines += ["", "Static rows (%d, %.0f–%.0f RPM, analysed at J = 0): measured CT %s, "
                  "predicted %s; measured CP %s, predicted %s; mean |CT| / |CP| error "
                  "%.1f / %.1f %%%s. Figure of merit at %.0f RPM: measured %s, predicted %s."
                  % (len(prop.static), prop.static[0][0], prop.static[-1][0],
                     _span(m[1] for m in prop.static), _span(x.ct for x in e.static),
                     _span(m[2] for m in prop.static), _span(x.cp for x in e.static),
                     f.mean_ct, f.mean_cp, fitted, f.top_rpm, _f(f.fm_measured, "%.3f"),
                     _f(f.fm_predicted, "%.3f"))]
    low = h.low
    lines += ["", "Fine sweep at %d RPM: %d of %d points at the wake-pass limit, CT scatter "
              "%.2f %% (J₀ for the sweep: %s, %.3f). Low-J sweep (J %g to %g): %d of its %d "
              "points below J = %g at the wake-pass limit; CT %s, CP %s."
              % (h.rpm, h.sweep_limit, len(h.js), 100 * h.scatter, h.j_zero_source, h.j_zero,
                 low.js[0], low.js[-1], low.limit, low.below, metrics.LOW_J,
                 " ".join("%.4f" % v for v in low.cts), " ".join("%.4f" % v for v in low.cps)),
              "", "![%s](%s)" % (prop.name, figure_path)]
    if static_figure_path:
        lines += ["", "![%s, static](%s)" % (prop.name, static_figure_path)]
    lines.append("")


def _span(values):
    values = list(values)
    return "%.4f–%.4f" % (min(values), max(values))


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
    """The report, one figure per propeller and one of its static rows.
    `fits`: (offset, evaluation) of the propellers fitted, each evaluation
    with its static rows analysed."""
    os.makedirs(figures, exist_ok=True)
    link_dir = os.path.relpath(figures, os.path.dirname(os.path.abspath(path)))
    lines = ["# Validation against measured propellers", "",
             "Predicted CT, CP and efficiency of eight small propellers, measured in a wind "
             "tunnel at low Reynolds numbers, against the measurements "
             "(`data/validation/`, see its README for the sources and caveats). "
             "Written by `%s`; run it again after any change of the engine or the "
             "polar databases." % COMMAND, ""]
    fit_of = {e.setup.prop.name: (offset, e) for offset, e in fits}
    _summary(lines, evaluations, healths, fit_of)
    _assumptions(lines, evaluations, families)
    _sensitivity(lines, sensitivities)
    _fitted_angles(lines, fits, fit_offsets)
    _zero_thrust_trend(lines, evaluations)
    _reference(lines, references)
    lines += [LIMITS, ""]
    for e, h in zip(evaluations, healths):
        fit = fit_of.get(e.setup.prop.name)
        name = _figure(e, figures)
        static_name = _static_figure(e, fit, figures) if e.setup.prop.static else None
        _propeller(lines, e, h, link_dir + "/" + name,
                   static_name and link_dir + "/" + static_name, fit)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
