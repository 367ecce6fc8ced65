"""The flat-bottom reference of tools/validation: the angle between a
section's chord line and the line under its lower surface, and the
flat-bottomed NACA 4-digit section."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "validation"))

import section_geometry as sg  # noqa: E402
import naca4  # noqa: E402  (on the path through section_geometry)


def outline(lower, upper_height=0.08):
    """A section from the upper trailing edge round the leading edge to the
    lower one: a parabolic upper surface over the given lower points
    (leading edge first)."""
    x0, y0 = lower[0]
    upper = [(x, y0 + (lower[-1][1] - y0) * x + upper_height * 4 * x * (1 - x))
             for x in (1.0, 0.75, 0.5, 0.25)]
    return upper + lower


class LowerSurfaceAngle(unittest.TestCase):
    def test_cases(self):
        h = 0.035
        cases = [  # lower surface from the leading edge, expected angle (deg)
            # Flat bottom, nose raised by h: the chord is nose-up by atan(h).
            ([(0.0, h), (0.05, 0.01), (0.15, 0.0), (0.6, 0.0), (1.0, 0.0)],
             math.degrees(math.atan(h))),
            # Hollow lower side: a flat surface touches nose and tail, the chord line.
            ([(0.0, 0.0), (0.3, 0.03), (0.6, 0.03), (1.0, 0.0)], 0.0),
            # Bulge below the chord at 30 %: the line from the tail touches it.
            ([(0.0, 0.0), (0.3, -0.021), (0.6, -0.01), (1.0, 0.0)],
             math.degrees(math.atan(0.021 / 0.7))),
        ]
        for lower, expected in cases:
            self.assertAlmostEqual(sg.lower_surface_angle(outline(lower)), expected, places=6,
                                   msg=lower)

    def test_flat_bottomed_naca_section(self):
        # Lower surface on the chord line at the maximum camber; the nose
        # bulge sets the angle, which grows with the thickness.
        t = 0.08
        m = sg.flat_bottom_camber(t)
        self.assertAlmostEqual(m, naca4.half_thickness(naca4.CAMBER_POSITION, t), places=12)
        self.assertAlmostEqual(m, 0.0387, places=4)
        angles = [sg.naca4_lower_surface_angle(t, sg.flat_bottom_camber(t))
                  for t in (0.06, 0.08, 0.10)]
        self.assertTrue(0.5 < angles[1] < 1.5, angles)
        self.assertLess(angles[0], angles[1])
        self.assertLess(angles[1], angles[2])
        # Beyond the database's camber axis the camber stays at its end.
        self.assertEqual(sg.flat_bottom_camber(0.2), sg.CAMBER_AXIS_END)


if __name__ == "__main__":
    unittest.main()
