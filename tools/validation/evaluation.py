"""Running one measured propeller through the analysis and collecting its
comparison figures and solver-health figures."""

import assumptions
import metrics
import project_text

SWEEP_POINTS = 60
SWEEP_END = 0.95        # of the measured zero-thrust J

# The low-J sweep of the solver health: J = 0, 0.01, ... 0.30, across the
# switch of the analysis from its tip-speed form to its forward-speed form.
LOW_J_SWEEP = [k / 100.0 for k in range(31)]

# The goals of the comparison.
GOAL_MEAN_ERROR = 8.0   # percent, CT and CP
GOAL_PEAK_EFFICIENCY = 0.03
GOAL_ZERO_THRUST_J = 0.03
GOAL_STATIC_MEAN_ERROR = 8.0   # percent, static CT and CP at the fitted offset


class Setup:
    """A propeller with the assumptions it runs under."""

    def __init__(self, prop, family, section, engine, database_label, pitch_offset=0.0,
                 thickness_scale=1.0, camber=None, hub=None, reference=None,
                 table_geometry=False, tip_angle_inboard=False):
        self.prop = prop
        self.family = family
        self.section = section
        self.engine = engine
        self.database_label = database_label
        geometry = list(prop.table_geometry if table_geometry else prop.geometry)
        if tip_angle_inboard:
            # The tip edge station takes the blade angle of the station inboard.
            geometry[-1] = geometry[-1][:2] + geometry[-2][2:]
        self.stations = section.stations(geometry, thickness_scale, camber,
                                         hub or assumptions.HUB_RATIO, reference)
        self.reference = project_text.reference_angle(self.stations)
        self.blade_angle = self.reference + pitch_offset
        self.activity_factor = engine.activity_factor(prop.name, prop.diameter, prop.blades,
                                                      self.stations, self.blade_angle)

    def analyse(self, points):
        """Results at (J, RPM) points."""
        p = self.prop
        return self.engine.analyse(p.name, p.diameter, p.blades, self.activity_factor,
                                   self.stations, points, self.blade_angle)


class RunResult:
    def __init__(self, run, results):
        self.run = run
        self.results = results
        self.figures = metrics.RunFigures(run.points, results)
        self.zero_measured, self.zero_predicted, self.zero_extrapolated = \
            metrics.run_zero_thrust(run.points, results)


def static_points(prop):
    """The (J, RPM) points of a propeller's static rows."""
    return [(0.0, int(round(s[0]))) for s in prop.static]


class Evaluation:
    """Every run, the static sweep, the pooled figures and the goals."""

    def __init__(self, setup, with_static=True):
        self.setup = setup
        prop = setup.prop
        points = [(p[0], run.rpm) for run in prop.runs for p in run.points]
        statics = static_points(prop) if with_static else []
        results = setup.analyse(points + statics)
        self.runs = []
        k = 0
        for run in prop.runs:
            self.runs.append(RunResult(run, results[k:k + len(run.points)]))
            k += len(run.points)
        self._set_static(results[k:] if with_static else None)
        every = [p for run in prop.runs for p in run.points]
        self.pooled = metrics.RunFigures(every, results[:k])
        self._goals()

    def _set_static(self, results):
        self.static = results
        self.static_figures = (metrics.StaticFigures(self.setup.prop.static, results)
                               if results is not None else None)

    def analyse_static(self):
        """Analyses the static rows of an evaluation made without them."""
        if self.static is None:
            self._set_static(self.setup.analyse(static_points(self.setup.prop)))

    @property
    def static_passes(self):
        f = self.static_figures
        return (f is not None and f.mean_ct is not None
                and f.mean_ct <= GOAL_STATIC_MEAN_ERROR and f.mean_cp <= GOAL_STATIC_MEAN_ERROR)

    def _goals(self):
        peaks = [abs(r.figures.peak_error) for r in self.runs if r.figures.peak_error is not None]
        self.worst_peak = max(peaks) if peaks else None
        zeros = [r for r in self.runs if r.zero_measured is not None]
        self.zero_runs = len(zeros)
        self.zero_missing = sum(1 for r in zeros if r.zero_predicted is None)
        errors = [abs(r.zero_predicted - r.zero_measured) for r in zeros
                  if r.zero_predicted is not None]
        self.worst_zero = max(errors) if errors else None
        levels = metrics.rpm_levels(self.runs_by_run())
        self.levels = []
        for level in levels:
            rr = [self.run_result(run) for run in level]
            meas = [m for r in rr for m in [r.figures.peak_measured] if m is not None]
            pred = [m for r in rr for m in [r.figures.peak_predicted] if m is not None]
            if meas and pred:
                rpm = sum(run.rpm for run in level) / len(level)
                self.levels.append((rpm, max(meas), max(pred)))
        # Slopes per 1000 RPM.
        if len(self.levels) > 1:
            rpms = [lv[0] for lv in self.levels]
            self.trend_measured = metrics.slope(rpms, [lv[1] for lv in self.levels]) * 1000.0
            self.trend_predicted = metrics.slope(rpms, [lv[2] for lv in self.levels]) * 1000.0
        else:
            self.trend_measured = self.trend_predicted = None
        self.passes = {
            "CT": self.pooled.mean_ct is not None and self.pooled.mean_ct <= GOAL_MEAN_ERROR,
            "CP": self.pooled.mean_cp is not None and self.pooled.mean_cp <= GOAL_MEAN_ERROR,
            "peak": self.worst_peak is not None and self.worst_peak <= GOAL_PEAK_EFFICIENCY,
            "zero": (self.zero_runs > 0 and self.zero_missing == 0
                     and self.worst_zero <= GOAL_ZERO_THRUST_J),
            "trend": (self.trend_measured is not None and self.trend_measured != 0.0
                      and (self.trend_measured > 0) == (self.trend_predicted > 0)),
        }

    def zero_thrust_ends(self):
        """The lowest- and the highest-RPM run that reach zero thrust in the
        measurement and in the prediction, or None without two such runs."""
        runs = sorted((r for r in self.runs
                       if r.zero_measured is not None and r.zero_predicted is not None),
                      key=lambda r: r.run.rpm)
        return (runs[0], runs[-1]) if len(runs) > 1 else None

    def runs_by_run(self):
        return [r.run for r in self.runs]

    def run_result(self, run):
        return next(r for r in self.runs if r.run is run)


class Sweep:
    """A fine J sweep at one RPM: CT scatter, points at the wake-pass limit
    and points with the supersonic-region warning."""

    def __init__(self, setup, rpm, js):
        self.rpm = rpm
        self.js = js
        results = setup.analyse([(j, rpm) for j in js])
        self.cts = [r.ct for r in results]
        self.limit = sum(1 for r in results if r.nwake >= metrics.WAKE_PASS_LIMIT)
        self.mach = sum(1 for r in results if r.flags[5])
        self.scatter = metrics.ct_scatter(js, self.cts)


def sweep_range(prop):
    """J values of the fine sweep: from LOW_J (the low-J sweep covers the
    advance ratios below) to SWEEP_END times the measured zero-thrust J of
    the highest-RPM run that reaches zero thrust (or the largest measured
    J); with the text saying which."""
    runs = sorted(prop.runs, key=lambda r: -r.rpm)
    for run in runs:
        j_zero, _ = metrics.zero_thrust_j([p[0] for p in run.points],
                                          [p[1] for p in run.points])
        if j_zero is not None:
            source = "measured zero-thrust J of the %d RPM run" % run.rpm
            break
    else:
        j_zero = max(p[0] for run in runs for p in run.points)
        source = "largest measured J (no run reaches zero thrust)"
    return metrics.sweep_points(SWEEP_END * j_zero, SWEEP_POINTS), j_zero, source


class LowJSweep:
    """The sweep from J = 0 to 0.3 at one RPM: its points below LOW_J at
    the wake-pass limit, and the continuity of CT and CP (the largest
    relative step between neighbours, and the step at LOW_J, where the
    analysis changes form; and the same of the jumps, each step less the
    trend of its neighbours)."""

    def __init__(self, setup, rpm, js=LOW_J_SWEEP):
        self.rpm = rpm
        self.js = js
        results = setup.analyse([(j, rpm) for j in js])
        self.cts = [r.ct for r in results]
        self.cps = [r.cp for r in results]
        below = [r for j, r in zip(js, results) if j < metrics.LOW_J]
        self.below = len(below)
        self.limit = sum(1 for r in below if r.nwake >= metrics.WAKE_PASS_LIMIT)
        self.ct_step = metrics.continuity(js, self.cts)
        self.cp_step = metrics.continuity(js, self.cps)
        self.ct_jump = metrics.jumps(js, self.cts)
        self.cp_jump = metrics.jumps(js, self.cps)


class Health:
    """Solver health of one propeller: the share of the measured points
    whose wake iteration stopped at the pass limit, a fine J sweep at the
    highest run RPM (where the iteration has most trouble) with its CT
    scatter and its own share at the limit, and the low-J sweep at that
    RPM."""

    def __init__(self, setup, evaluation=None):
        prop = setup.prop
        if evaluation is not None:
            self.measured_limit = evaluation.pooled.wake_limit
            self.measured_points = evaluation.pooled.points
            self.measured_mach = evaluation.pooled.mach_warnings
        else:
            every = [(p[0], run.rpm) for run in prop.runs for p in run.points]
            results = setup.analyse(every)
            self.measured_limit = sum(1 for r in results
                                      if r.nwake >= metrics.WAKE_PASS_LIMIT)
            self.measured_points = len(every)
            self.measured_mach = sum(1 for r in results if r.flags[5])
        js, self.j_zero, self.j_zero_source = sweep_range(prop)
        sweep = Sweep(setup, max(run.rpm for run in prop.runs), js)
        self.rpm, self.js, self.cts, self.scatter = sweep.rpm, sweep.js, sweep.cts, sweep.scatter
        self.sweep_limit, self.sweep_mach = sweep.limit, sweep.mach
        self.low = LowJSweep(setup, self.rpm)

    @property
    def measured_share(self):
        return self.measured_limit / self.measured_points if self.measured_points else 0.0

    @property
    def sweep_share(self):
        return self.sweep_limit / len(self.js)
