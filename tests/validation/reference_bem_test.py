"""The blade-element momentum reference of tools/validation on synthetic
sections: zero load, the actuator-disk limit, blade count, the momentum
balance of each element, a J sweep into the windmill state, and the lookup
of a small polar file."""

import math
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "validation"))

import reference_bem as bem  # noqa: E402

DIAMETER = 0.25
RPM = 4000.0


def thin_airfoil(alpha, reynolds, mach, tc, camber):
    """Lift slope 2 pi, no drag."""
    return 2.0 * math.pi * alpha, 0.0


def stalling(alpha, reynolds, mach, tc, camber):
    """A lift curve bounded at -1.5 and 1.4, with drag."""
    return max(-1.5, min(1.4, 2.0 * math.pi * (alpha + 0.03))), 0.012 + 0.5 * alpha * alpha


def constant_pitch(pitch_ratio, chord_ratio, radii=None):
    """Stations (r/R, chord/D, camber, t/c, twist) of a blade of constant
    geometric pitch P/D from r/R 0.15 to 1."""
    radii = radii or [0.15 + 0.05 * k for k in range(18)]
    return [(x, chord_ratio, 0.02, 0.1, math.degrees(math.atan(pitch_ratio / (math.pi * x))))
            for x in radii]


def ideal_efficiency(ct, j):
    """Actuator disk: T = 2 rho A V^2 a (1 + a), eta = 1/(1 + a); with
    T/(rho V^2 A) = 4 CT/(pi J^2) this is 2/(1 + sqrt(1 + 8 CT/(pi J^2)))."""
    return 2.0 / (1.0 + math.sqrt(1.0 + 8.0 * ct / (math.pi * j * j)))


class Loads(unittest.TestCase):
    def test_zero_lift_and_no_drag_give_no_load(self):
        # Every element at its zero-lift angle in the undisturbed inflow:
        # stations at the element midpoints (50 elements from r/R 0.2),
        # each twisted to atan(J/(pi x)) plus the zero-lift angle.
        j, alpha_zero = 0.6, math.radians(-2.0)

        def section(alpha, reynolds, mach, tc, camber):
            return 2.0 * math.pi * (alpha - alpha_zero), 0.0

        midpoints = [0.2 + 0.016 * (k + 0.5) for k in range(50)]
        stations = [(x, 0.08, 0.02, 0.1, math.degrees(math.atan(j / (math.pi * x)) + alpha_zero))
                    for x in [0.2] + midpoints + [1.0]]
        point = bem.Rotor(stations, DIAMETER, 2, section).point(RPM, j)
        self.assertAlmostEqual(point.ct, 0.0, delta=1e-9)
        self.assertAlmostEqual(point.cp, 0.0, delta=1e-9)

    def test_light_load_reaches_the_actuator_disk_efficiency(self):
        # Without drag the losses are induced only: the efficiency stays at
        # or below the ideal one and within 0.005 of it at light load.
        for blades, j in [(2, 0.5), (2, 0.7), (4, 0.5), (8, 0.7)]:
            point = bem.Rotor(constant_pitch(j + 0.05, 0.01), DIAMETER, blades,
                              thin_airfoil).point(RPM, j)
            ideal = ideal_efficiency(point.ct, j)
            self.assertGreater(point.ct, 0.0)
            self.assertLessEqual(point.eta, ideal, (blades, j))
            self.assertLess(ideal - point.eta, 0.005, (blades, j, point.eta, ideal))

    def test_doubling_the_blades_doubles_a_light_thrust(self):
        j = 0.5
        ct = [bem.Rotor(constant_pitch(0.55, 0.001), DIAMETER, blades,
                        thin_airfoil).point(RPM, j).ct for blades in (2, 4)]
        # Less than twice: the second pair of blades works in more induced flow.
        self.assertLess(ct[1] / ct[0], 2.0)
        self.assertGreater(ct[1] / ct[0], 1.97)

    def test_every_element_balances_momentum_and_blade_forces(self):
        rotor = bem.Rotor(constant_pitch(0.8, 0.1), DIAMETER, 3, stalling)
        n = RPM / 60.0
        omega = 2.0 * math.pi * n
        for j in (0.2, 0.6, 1.2):
            speed = j * n * DIAMETER
            point = rotor.point(RPM, j)
            for e, s in zip(rotor.elements, point.elements):
                f = bem.prandtl_loss(3, e.r, rotor.tip, rotor.hub, s.phi)
                # Per unit span and density: annulus momentum against the
                # blades' axial and tangential forces.
                blade_thrust = 0.5 * s.speed ** 2 * 3 * e.chord * s.cn
                blade_torque = 0.5 * s.speed ** 2 * 3 * e.chord * s.ct * e.r
                momentum_thrust = 4.0 * math.pi * e.r * speed ** 2 * (1 + s.a) * s.a * f
                momentum_torque = (4.0 * math.pi * e.r ** 3 * speed * (1 + s.a) * omega
                                   * s.a_swirl * f)
                scale = 0.5 * s.speed ** 2 * 3 * e.chord
                self.assertAlmostEqual(blade_thrust / scale, momentum_thrust / scale, delta=1e-7)
                self.assertAlmostEqual(blade_torque / (scale * e.r),
                                       momentum_torque / (scale * e.r), delta=1e-7)
                self.assertAlmostEqual(math.tan(s.phi),
                                       speed * (1 + s.a) / (omega * e.r * (1 - s.a_swirl)),
                                       delta=1e-7)


    def test_loss_factor_vanishes_at_tip_and_hub(self):
        cases = [  # r, expected range of F (tip 1, hub 0.2, B 2, phi 0.1 rad)
            (0.9999, (0.0, 0.1)),
            (0.2001, (0.0, 0.1)),
            (0.6, (0.99, 1.0)),
        ]
        for r, (low, high) in cases:
            f = bem.prandtl_loss(2, r, 1.0, 0.2, 0.1)
            self.assertTrue(low <= f <= high, (r, f))


class WindmillSweep(unittest.TestCase):
    def test_sweep_from_static_into_the_windmill_state(self):
        rotor = bem.Rotor(constant_pitch(0.8, 0.2), DIAMETER, 4, stalling)
        points = [rotor.point(RPM, 0.05 * k) for k in range(41)]
        regions = [p.region for p in points]
        order = ["propeller", "brake", "windmill"]
        self.assertEqual(regions[0], "propeller")
        self.assertEqual(regions[-1], "windmill")
        self.assertEqual([order.index(r) for r in regions],
                         sorted(order.index(r) for r in regions))
        for p in points:
            self.assertTrue(math.isfinite(p.ct) and math.isfinite(p.cp), p.j)
            self.assertEqual(p.unsolved, 0, p.j)
        cts = [p.ct for p in points]
        self.assertEqual(cts, sorted(cts, reverse=True))
        # The heavily loaded windmill reaches the turbulent wake state,
        # which is counted, not solved differently.
        self.assertGreater(points[-1].turbulent_wake, 0)


class PolarFile(unittest.TestCase):
    def setUp(self):
        import dbfile
        self.directory = tempfile.mkdtemp()
        path = os.path.join(self.directory, "polars.bin")
        angles = [-4.0, 0.0, 4.0, 8.0]
        db = {"mach": [0.0, 0.5], "reynolds": [10000.0, 30000.0], "tc": [0.1, 0.2],
              "camber": [0.0, 0.04], "angles": angles, "cl": {}, "cd": {}}
        # CL = 0.1 alpha[deg] + Re/1e5 + mach + tc + 10 camber; CD = 0.01 + Re/1e6.
        for key in dbfile.record_keys(db):
            i, k, r = key
            shift = (db["reynolds"][r] / 1e5 + db["tc"][i] + 10.0 * db["camber"][k])
            db["cl"][key] = [[0.1 * a + shift + m for m in db["mach"]] for a in angles]
            db["cd"][key] = [[0.01 + db["reynolds"][r] / 1e6 for m in db["mach"]]
                             for a in angles]
        dbfile.write(path, db)
        self.polar = bem.PolarDatabase(path)

    def tearDown(self):
        shutil.rmtree(self.directory)

    def test_lookup(self):
        deg = math.radians
        amax = deg(8.0) - 0.001
        cases = [  # alpha, Re, Mach, t/c, camber, CL, CD
            (deg(2.0), 10000.0, 0.0, 0.1, 0.0, 0.2 + 0.1 + 0.1, 0.02),
            # Linear in Re, not in log Re.
            (deg(0.0), 20000.0, 0.0, 0.1, 0.0, 0.2 + 0.1, 0.03),
            # Every axis clamped at its ends.
            (deg(0.0), 5000.0, 0.9, 0.05, 0.1, 0.1 + 0.5 + 0.1 + 0.4, 0.02),
            (deg(0.0), 90000.0, 0.25, 0.15, 0.02, 0.3 + 0.25 + 0.15 + 0.2, 0.04),
            # Below the first angle: extrapolated from the first interval.
            (deg(-6.0), 10000.0, 0.0, 0.1, 0.0, -0.6 + 0.2, 0.02),
        ]
        for alpha, re, mach, tc, camber, cl, cd in cases:
            got = self.polar(alpha, re, mach, tc, camber)
            self.assertAlmostEqual(got[0], cl, places=5, msg=(alpha, re, mach, tc, camber))
            self.assertAlmostEqual(got[1], cd, places=6, msg=(alpha, re, mach, tc, camber))
        # Above AMAX: the lift falls linearly to zero at 1.396 rad, the drag
        # grows by the excess angle.
        at_limit = self.polar(amax - 0.001, 10000.0, 0.0, 0.1, 0.0)
        beyond = self.polar(0.5 * (amax + 1.396), 10000.0, 0.0, 0.1, 0.0)
        self.assertAlmostEqual(beyond[0], 0.5 * at_limit[0], places=5)
        self.assertAlmostEqual(beyond[1], at_limit[1] + 0.5 * (1.396 - amax), places=5)
        self.assertEqual(self.polar(1.5, 10000.0, 0.0, 0.1, 0.0)[0], 0.0)


if __name__ == "__main__":
    unittest.main()
