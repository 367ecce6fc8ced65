"""The comparison figures of tools/validation: zero-thrust J, CT scatter
along a sweep, peak efficiency, RPM levels, the static rows and the
continuity of a low-J sweep."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "validation"))

import metrics  # noqa: E402


class Row:
    def __init__(self, ct, cp, eff, nwake=10, flags=(0, 0, 0, 0, 0, 0)):
        self.ct, self.cp, self.eff, self.nwake, self.flags = ct, cp, eff, nwake, flags


class Run:
    def __init__(self, rpm):
        self.rpm = rpm


class ZeroThrustJ(unittest.TestCase):
    def test_cases(self):
        cases = [  # J, CT, extrapolate, expected (J, extrapolated)
            ([0.5, 0.6, 0.7], [0.02, 0.01, -0.01], False, (0.65, False)),
            ([0.5, 0.6], [0.01, 0.0], False, (0.6, False)),
            # Only the first fall counts.
            ([0.1, 0.2, 0.3, 0.4], [0.01, -0.01, 0.01, -0.01], False, (0.15, False)),
            ([0.5, 0.6], [0.03, 0.01], False, (None, False)),
            ([0.5, 0.6], [0.03, 0.01], True, (0.65, True)),
            # Rising or never positive: nothing to extrapolate.
            ([0.5, 0.6], [0.01, 0.03], True, (None, False)),
            ([0.5, 0.6], [-0.01, -0.02], True, (None, False)),
        ]
        for js, cts, extrapolate, (j, flag) in cases:
            got, got_flag = metrics.zero_thrust_j(js, cts, extrapolate)
            if j is None:
                self.assertIsNone(got, (js, cts))
            else:
                self.assertAlmostEqual(got, j, places=9, msg=(js, cts))
            self.assertEqual(got_flag, flag, (js, cts))


class CtScatter(unittest.TestCase):
    def test_a_smooth_curve_has_none(self):
        js = metrics.sweep_points(0.8, 20)
        self.assertLess(metrics.ct_scatter(js, [0.12 - 0.1 * j - 0.05 * j * j for j in js]),
                        1e-12)

    def test_alternation_is_measured_against_the_mean(self):
        # +-d about a straight line.
        js = [0.1 * k for k in range(9)]
        d = 0.001
        cts = [0.1 - 0.05 * j + (d if k % 2 else -d) for k, j in enumerate(js)]
        scatter = metrics.ct_scatter(js, cts)
        # The five-point least-squares parabola takes the middle value with
        # the weights (-3, 12, 17, 12, -3)/35, so it misses an alternation
        # of +-d by 48/35 d at every point.
        expected = (48.0 / 35.0) * d / (sum(cts) / len(cts))
        self.assertAlmostEqual(scatter, expected, places=9)


class RunFigures(unittest.TestCase):
    def test_errors_peak_and_excluded_points(self):
        points = [(0.1, 0.10, 0.05, 0.2),    # low J counts like any other
                  (0.3, 0.08, 0.05, 0.48),
                  (0.5, 0.06, 0.05, 0.60),
                  (0.7, 0.02, 0.03, 0.47),
                  (0.8, 0.005, 0.02, 0.2)]   # CT too small to count
        results = [Row(0.11, 0.055, 0.1, 90), Row(0.088, 0.045, 0.59), Row(0.054, 0.055, 0.49),
                   Row(0.02, 0.03, 0.47, 90), Row(-0.01, 0.01, -0.8, 90)]
        f = metrics.RunFigures(points, results)
        self.assertEqual((f.points, f.counted), (5, 4))
        self.assertAlmostEqual(f.mean_ct, 30.0 / 4.0)
        self.assertAlmostEqual(f.worst_ct, 10.0)
        self.assertAlmostEqual(f.mean_cp, 30.0 / 4.0)
        self.assertTrue(f.peak_inside)
        self.assertAlmostEqual(f.peak_error, 0.59 - 0.60)
        self.assertEqual(f.wake_limit, 3)

    def test_a_peak_at_the_end_of_a_run_is_not_compared(self):
        points = [(0.3, 0.08, 0.05, 0.48), (0.5, 0.06, 0.05, 0.60)]
        f = metrics.RunFigures(points, [Row(0.08, 0.05, 0.48), Row(0.06, 0.05, 0.6)])
        self.assertFalse(f.peak_inside)
        self.assertIsNone(f.peak_error)


class RpmLevels(unittest.TestCase):
    def test_nearly_equal_rpm_share_a_level(self):
        runs = [Run(r) for r in (4054, 2013, 4049, 5028, 5064, 3030)]
        levels = [[r.rpm for r in level] for level in metrics.rpm_levels(runs)]
        self.assertEqual(levels, [[2013], [3030], [4049, 4054], [5028, 5064]])


class StaticFigures(unittest.TestCase):
    def test_errors_figure_of_merit_at_the_highest_rpm_and_wake_limit(self):
        rows = [(3000.0, 0.10, 0.05), (5000.0, 0.12, 0.06), (4000.0, 0.11, 0.055)]
        results = [Row(0.11, 0.045, None, 90), Row(0.108, 0.066, None),
                   Row(0.11, 0.055, None, 90)]
        f = metrics.StaticFigures(rows, results)
        self.assertEqual((f.points, f.wake_limit, f.top_rpm), (3, 2, 5000.0))
        self.assertAlmostEqual(f.mean_ct, 20.0 / 3.0)
        self.assertAlmostEqual(f.mean_cp, 20.0 / 3.0)
        self.assertAlmostEqual(f.bias_ct, 0.0)
        self.assertAlmostEqual(f.bias_cp, 0.0)
        # FM = CT^1.5 / (CP sqrt(pi/2)) of the 5000 RPM row.
        self.assertAlmostEqual(f.fm_measured, 0.12 ** 1.5 / (0.06 * 1.2533141373155001))
        self.assertAlmostEqual(f.fm_predicted, 0.108 ** 1.5 / (0.066 * 1.2533141373155001))

    def test_no_figure_of_merit_without_thrust_or_power(self):
        for ct, cp in [(0.0, 0.05), (-0.01, 0.05), (0.1, 0.0)]:
            self.assertIsNone(metrics.figure_of_merit(ct, cp), (ct, cp))


class Continuity(unittest.TestCase):
    JS = [k / 100.0 for k in range(31)]

    def test_a_jump_at_the_switch_is_shown_there(self):
        cts = [0.15 - 0.1 * j + (0.003 if j >= 0.15 else 0.0) for j in self.JS]
        largest, j, at_switch = metrics.continuity(self.JS, cts)
        self.assertAlmostEqual(j, 0.14)
        self.assertAlmostEqual(largest, at_switch)
        self.assertAlmostEqual(at_switch, 0.002 / ((0.136 + 0.138) / 2.0))

    def test_a_smooth_sweep_steps_by_its_slope(self):
        cts = [0.15 - 0.1 * j for j in self.JS]
        largest, j, at_switch = metrics.continuity(self.JS, cts)
        self.assertAlmostEqual(j, 0.29)
        self.assertAlmostEqual(largest, 0.001 / 0.1205)
        self.assertLess(at_switch, 0.0075)

    def test_a_smooth_sweep_has_no_jump_and_a_step_of_the_solution_does(self):
        # A parabola's steps are the mean of their neighbours'; only the two
        # end steps, with one neighbour each, show its curvature (3e-4).
        smooth = [0.15 - 0.1 * j - 0.2 * j * j for j in self.JS]
        largest, _, _ = metrics.jumps(self.JS, smooth)
        self.assertLess(largest, 0.0005)
        stepped = [c + (0.003 if j >= 0.15 else 0.0) for c, j in zip(smooth, self.JS)]
        largest, j, at_switch = metrics.jumps(self.JS, stepped)
        self.assertAlmostEqual(j, 0.14)
        self.assertAlmostEqual(largest, at_switch)
        self.assertAlmostEqual(largest, 0.003 / ((stepped[14] + stepped[15]) / 2.0), places=6)


if __name__ == "__main__":
    unittest.main()
