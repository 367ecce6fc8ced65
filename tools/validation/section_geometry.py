"""Geometry of the assumed sections: the flat-bottomed member of the NACA
4-digit family and the angle between a section's chord line and the line
a flat surface laid under its lower side takes (the reference of a blade
angle measured on the flat bottom)."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "polar_gen"))

import naca4  # noqa: E402

# The default database's camber axis ends here; the lookup clamps beyond.
CAMBER_AXIS_END = 0.06

# Half-thickness of the NACA 4-digit thickness distribution at the position
# of the maximum camber, per unit t/c (0.483): a section with this camber
# per unit thickness has its lower surface on the chord line there and
# within 8 % of its thickness of it from 25 % chord to the trailing edge
# (0.6 % of the chord at t/c 0.08); ahead of that the nose bulges 18 % of
# the thickness below the chord line.
FLAT_BOTTOM_CAMBER_PER_THICKNESS = naca4.half_thickness(naca4.CAMBER_POSITION, 1.0)

# Panel points per surface of the outline the angle is measured on.
OUTLINE_POINTS = 400


def flat_bottom_camber(t):
    """Maximum camber of the flat-bottomed NACA 4-digit section of t/c `t`,
    limited to the database's camber axis."""
    return min(FLAT_BOTTOM_CAMBER_PER_THICKNESS * t, CAMBER_AXIS_END)


def lower_surface_angle(points):
    """Angle (degrees) by which the chord line (leading edge, the point of
    least x, to the middle of the trailing edge) is nose-up against the line
    from the lower trailing-edge corner that touches the lower surface from
    below. For a section whose lower surface is flat or hollow behind its
    lowest point this is the line a flat surface under the blade (a pitch
    gauge, the flat bottom) takes, so chord-line angle = that angle + the
    result. Points run from the upper trailing edge round the leading edge
    to the lower trailing edge."""
    lead = min(range(len(points)), key=lambda k: points[k][0])
    xl, yl = points[lead]
    xt = 0.5 * (points[0][0] + points[-1][0])
    yt = 0.5 * (points[0][1] + points[-1][1])
    xe, ye = points[-1]
    # The touching line is the steepest of the lines from the corner to a
    # lower-surface point ahead of it.
    touching = max(math.atan2(ye - y, xe - x) for x, y in points[lead:-1] if x < xe)
    return math.degrees(touching - math.atan2(yt - yl, xt - xl))


def naca4_lower_surface_angle(t, m):
    """lower_surface_angle of the NACA 4-digit section of t/c `t` and
    maximum camber `m`."""
    return lower_surface_angle(naca4.coordinates(t, m, OUTLINE_POINTS))
