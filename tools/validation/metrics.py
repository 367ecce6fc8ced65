"""Comparison figures of measured and predicted propeller performance."""

import math

# Points with a smaller measured CT do not enter the error statistics
# (relative errors there mean little).
MIN_CT = 0.01
# Below this advance ratio the analysis runs in its tip-speed form (wake
# pitched by the flow through the disk); the solver-health figures look at
# the points below it on their own.
LOW_J = 0.15
# The wake-pass limit of the analysis (NWAKE at the limit).
WAKE_PASS_LIMIT = 90
# Runs whose RPM differ by less than this fraction form one RPM level.
SAME_RPM = 0.02


def zero_thrust_j(js, cts, extrapolate=False):
    """J of the first fall of CT from positive to zero or below, linear
    between the two points around it. Without such a fall: None, or with
    `extrapolate` the straight line through the last two points when CT
    falls there. Returns (J, extrapolated)."""
    for k in range(1, len(js)):
        if cts[k - 1] > 0.0 >= cts[k]:
            return js[k - 1] + (js[k] - js[k - 1]) * cts[k - 1] / (cts[k - 1] - cts[k]), False
    if extrapolate and len(js) >= 2 and cts[-1] < cts[-2] and cts[-1] > 0.0:
        return js[-1] + (js[-1] - js[-2]) * cts[-1] / (cts[-2] - cts[-1]), True
    return None, False


def counted(j, ct):
    """Whether a measured point of a run (J > 0) enters the error
    statistics."""
    return ct > MIN_CT and j > 0.0


class RunFigures:
    """Errors of one run (or of several pooled): CT and CP errors in percent
    of the measured value, peak efficiency and zero-thrust J."""

    def __init__(self, points, results):
        self.points = len(points)
        pairs = [(p, r) for p, r in zip(points, results) if counted(p[0], p[1])]
        self.counted = len(pairs)
        ct_err = [abs(r.ct - p[1]) / p[1] * 100.0 for p, r in pairs]
        cp_err = [abs(r.cp - p[2]) / p[2] * 100.0 for p, r in pairs]
        self.mean_ct = sum(ct_err) / len(ct_err) if ct_err else None
        self.worst_ct = max(ct_err) if ct_err else None
        self.mean_cp = sum(cp_err) / len(cp_err) if cp_err else None
        self.worst_cp = max(cp_err) if cp_err else None
        self.peak_measured = max((p[3] for p, _ in pairs), default=None)
        # A run shows its efficiency peak when the largest measured value is
        # neither its first nor its last counted point.
        etas = [p[3] for p, _ in pairs]
        self.peak_inside = len(etas) > 2 and 0 < etas.index(max(etas)) < len(etas) - 1
        # A predicted efficiency counts where the prediction itself gives
        # thrust and takes power.
        self.peak_predicted = max((r.eff for _, r in pairs if r.ct > 0.0 and r.cp > 0.0),
                                  default=None)
        self.wake_limit = sum(1 for r in results if r.nwake >= WAKE_PASS_LIMIT)
        # Supersonic-region warnings: every tip Mach number of the set is
        # below 0.3, so each one comes from the solution, not the flow.
        self.mach_warnings = sum(1 for r in results if r.flags[5])
        self.pooled_errors = (ct_err, cp_err)

    @property
    def peak_error(self):
        if not self.peak_inside or self.peak_predicted is None:
            return None
        return self.peak_predicted - self.peak_measured


def run_zero_thrust(points, results):
    """Measured and predicted zero-thrust J of a run (None when the measured
    run does not reach zero thrust); the prediction is extrapolated from its
    last two points when it stays positive over the run."""
    js = [p[0] for p in points]
    measured, _ = zero_thrust_j(js, [p[1] for p in points])
    if measured is None:
        return None, None, False
    predicted, extrapolated = zero_thrust_j(js, [r.ct for r in results], extrapolate=True)
    return measured, predicted, extrapolated


def rpm_levels(runs):
    """Runs grouped into RPM levels (nearly equal RPM), ascending."""
    levels = []
    for run in sorted(runs, key=lambda r: r.rpm):
        if levels and run.rpm - levels[-1][0].rpm < SAME_RPM * run.rpm:
            levels[-1].append(run)
        else:
            levels.append([run])
    return levels


def slope(xs, ys):
    """Least-squares slope of y over x."""
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    sxx = sum((x - mx) ** 2 for x in xs)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx if sxx > 0 else 0.0


def _quadratic_at(xs, ys, x0):
    """Value at x0 of the least-squares parabola through the points."""
    s = [sum((x - x0) ** k for x in xs) for k in range(5)]
    t = [sum(y * (x - x0) ** k for x, y in zip(xs, ys)) for k in range(3)]
    a = [[s[0], s[1], s[2], t[0]], [s[1], s[2], s[3], t[1]], [s[2], s[3], s[4], t[2]]]
    for c in range(3):
        pivot = max(range(c, 3), key=lambda r: abs(a[r][c]))
        a[c], a[pivot] = a[pivot], a[c]
        for r in range(3):
            if r != c:
                f = a[r][c] / a[c][c]
                a[r] = [u - f * v for u, v in zip(a[r], a[c])]
    return a[0][3] / a[0][0]


def ct_scatter(js, cts, half_width=2):
    """CT scatter along a J sweep: the rms, over the points with
    `half_width` neighbours on each side, of CT minus the least-squares
    parabola through the point and those neighbours, divided by the mean CT
    of the sweep."""
    dev = []
    for k in range(half_width, len(js) - half_width):
        xs, ys = js[k - half_width:k + half_width + 1], cts[k - half_width:k + half_width + 1]
        dev.append(cts[k] - _quadratic_at(xs, ys, js[k]))
    mean = sum(cts) / len(cts)
    return math.sqrt(sum(d * d for d in dev) / len(dev)) / mean


def sweep_points(j_end, count=60, j_start=LOW_J):
    """`count` advance ratios evenly from j_start to j_end."""
    return [j_start + (j_end - j_start) * k / (count - 1) for k in range(count)]


def figure_of_merit(ct, cp):
    """Hover figure of merit CT^1.5 / (CP sqrt(pi/2)) of CT and CP on n and
    D (the ideal power of the actuator disk over the power taken); None
    without thrust or power."""
    if ct <= 0.0 or cp <= 0.0:
        return None
    return ct ** 1.5 / (cp * math.sqrt(math.pi / 2.0))


class StaticFigures:
    """Errors of the static rows (RPM, CT, CP) of one propeller against
    their predictions: mean |CT| and |CP| error and mean signed error
    (predicted minus measured), in percent of the measured value; the
    figure of merit measured and predicted at the highest RPM; the points
    whose wake iteration ended at the pass limit."""

    def __init__(self, rows, results):
        self.points = len(rows)
        ct_err = [(r.ct - m[1]) / m[1] * 100.0 for m, r in zip(rows, results)]
        cp_err = [(r.cp - m[2]) / m[2] * 100.0 for m, r in zip(rows, results)]
        self.mean_ct, self.bias_ct = _mean_abs_and_mean(ct_err)
        self.mean_cp, self.bias_cp = _mean_abs_and_mean(cp_err)
        self.top_rpm = self.fm_measured = self.fm_predicted = None
        if rows:
            top = max(range(len(rows)), key=lambda k: rows[k][0])
            self.top_rpm = rows[top][0]
            self.fm_measured = figure_of_merit(rows[top][1], rows[top][2])
            self.fm_predicted = figure_of_merit(results[top].ct, results[top].cp)
        self.wake_limit = sum(1 for r in results if r.nwake >= WAKE_PASS_LIMIT)


def _mean_abs_and_mean(values):
    if not values:
        return None, None
    return sum(abs(v) for v in values) / len(values), sum(values) / len(values)


def relative_steps(values):
    """Steps between neighbouring values, each over the mean magnitude of
    the two (0 where both are zero)."""
    steps = []
    for a, b in zip(values, values[1:]):
        scale = (abs(a) + abs(b)) / 2.0
        steps.append(abs(b - a) / scale if scale > 0.0 else 0.0)
    return steps


def continuity(js, values, switch=LOW_J):
    """Continuity of a sweep: the largest relative step between neighbours
    with the J where it starts, and the largest of the steps that touch the
    switch J (a step ending at it or starting from it). Returns
    (largest, J of largest, at the switch)."""
    steps = relative_steps(values)
    k = max(range(len(steps)), key=lambda i: steps[i])
    at_switch = max((s for s, a, b in zip(steps, js, js[1:]) if a <= switch <= b), default=None)
    return steps[k], js[k], at_switch


def jumps(js, values, switch=LOW_J):
    """Jumps of a sweep: each step between neighbours less the mean of the
    steps on either side of it (the local trend), over the mean magnitude of
    its two values. A smooth curve's steps follow their neighbours (a
    straight line's jumps are 0), a step of the solution stands out by its
    own size. Returns (largest, J where it starts, largest of the steps that
    touch the switch J)."""
    d = [b - a for a, b in zip(values, values[1:])]
    out = []
    for k, step in enumerate(d):
        side = [d[i] for i in (k - 1, k + 1) if 0 <= i < len(d)]
        trend = sum(side) / len(side) if side else 0.0
        scale = (abs(values[k]) + abs(values[k + 1])) / 2.0
        out.append(abs(step - trend) / scale if scale > 0.0 else 0.0)
    k = max(range(len(out)), key=lambda i: out[i])
    at_switch = max((s for s, a, b in zip(out, js, js[1:]) if a <= switch <= b), default=None)
    return out[k], js[k], at_switch
