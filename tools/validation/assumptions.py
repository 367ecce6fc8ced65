"""What the analysis assumes about each propeller beyond its measured
chord and blade angle: the section family and its polar database, the
thickness and camber along the radius, and how the measured blade angle
enters the project.

The databases count the angle of attack from the section's chord line
(leading edge to trailing edge). On the DA blades the tables' blade angles
are taken as chord-line angles and go unchanged into the project's twist
column. On the APC blades (assumed flat-bottomed sections) they are taken
as the angle of the flat bottom, the line a flat surface under the blade
takes, and the twist column is the measured angle plus the angle between
that line and the chord line of the assumed section at each station. Every
point is analysed at a blade angle at 75 % radius equal to the twist
column's own, so each station runs at its twist (shifted by the
sensitivity's pitch offset only)."""

import measured
import section_geometry

DEFAULT_DATABASE = "data/naca4_polars.bin"
SDA1075_COORDINATES = "data/validation/sda1075.dat"

# The first station of every geometry table; the analysis takes the hub
# there.
HUB_RATIO = 0.15

# Resolution 2 ("fine"): 10 radial intervals of the lifting line.
RESOLUTION = 2


def apc_thickness(r):
    """Assumed t/c of the APC blades: 0.14 at r/R 0.15, falling linearly to
    0.08 at r/R 0.5, 0.08 outboard (thin sections of small electric
    propellers, thicker towards the root)."""
    return 0.08 + 0.06 * max(0.0, 0.5 - r) / 0.35


# Blades measured twice, on hubs of different pitch: the other table and
# this hub's blade angle minus the other's. The DA4002 9x4.76 is the
# 9x6.75 blade on a hub that lowers its pitch by 5° (its nominal pitch
# follows from exactly that), yet the two measured tables differ by only
# 2.98 to 3.58° from r/R 0.4 to 0.9 (3.07° at 0.75) and their chords by
# 1.5 %: at least one table is off by 1° or more. Taking both as equally
# good measurements of one blade, each is analysed with the mean of the
# two, the other's angles shifted by the hub offset.
SAME_BLADE = {
    "da4002_9x4.76": ("da4002_9x6.75", -5.0),
    "da4002_9x6.75": ("da4002_9x4.76", 5.0),
}


def reconcile(props):
    """Sets each propeller's geometry to the one analysed (r/R, c/D, beta)
    and keeps its table as `table_geometry`: the table itself, or for a
    blade of SAME_BLADE whose other table is among `props`, the station by
    station mean of both tables (chord and blade angle; the other's angle
    shifted by the hub offset)."""
    tables = {p.name: list(p.geometry) for p in props}
    for p in props:
        p.table_geometry = tables[p.name]
        other, offset = SAME_BLADE.get(p.name, (None, 0.0))
        if other not in tables:
            continue
        theirs = {round(r, 6): (c, beta) for r, c, beta in tables[other]}
        if set(theirs) != {round(r, 6) for r, _, _ in p.table_geometry}:
            raise ValueError("%s and %s are measured at different stations" % (p.name, other))
        p.geometry = [(r, round(0.5 * (c + theirs[round(r, 6)][0]), 6),
                       round(0.5 * (beta + theirs[round(r, 6)][1] + offset), 4))
                      for r, c, beta in p.table_geometry]


# Reference lines of the measured blade angles.
CHORD_LINE = "chord line"
FLAT_BOTTOM = "flat bottom"

# Section family of every propeller (by table name prefix) and the polar
# database it runs on unless the command line names another. A database
# made from a family's own section is entered here.
FAMILIES = {
    "SDA1075": {"prefixes": ("da4002", "da4022"), "database": "data/sda1075_polars.bin"},
    "APC": {"prefixes": ("apc",), "database": DEFAULT_DATABASE},
}


def family_of(name):
    for family, entry in sorted(FAMILIES.items()):
        if name.startswith(entry["prefixes"]):
            return family
    raise ValueError("no section family for propeller %s" % name)


class Section:
    """The section data of one family: thickness law, camber, the line the
    measured blade angles refer to, and the text that states them."""

    def __init__(self, family, root):
        self.family = family
        if family == "SDA1075":
            points = measured.read_coordinates(root + "/" + SDA1075_COORDINATES)
            (t, xt), (c, xc) = measured.section_thickness_and_camber(points)
            self.tc = round(t, 4)
            self.camber = lambda t: round(c, 4)
            self.thickness = lambda r: self.tc
            self.reference = CHORD_LINE
            self.text = ("SDA1075 over the whole blade: t/c %.4f (at x/c %.2f) and camber %.4f "
                         "(at x/c %.2f), measured from `%s`; the same section inboard of "
                         "r/R 0.30, where the root fitting is. Blade angles taken as chord-line "
                         "angles." % (t, xt, c, xc, SDA1075_COORDINATES))
        else:
            self.camber = section_geometry.flat_bottom_camber
            self.thickness = apc_thickness
            self.reference = FLAT_BOTTOM
            self.text = (
                "not published; assumed thin flat-bottomed sections, common on small molded "
                "propeller blades: t/c 0.14 at r/R 0.15 falling linearly to 0.08 at "
                "r/R 0.5, 0.08 outboard; the NACA 4-digit section of that thickness whose lower "
                "surface lies on its chord line from 25 %% chord aft (camber %.3f · t/c, "
                "0.039 outboard; %.2f, the database's largest, inboard of r/R 0.24). Blade "
                "angles taken as flat-bottom angles: twist = measured angle + the angle between "
                "the chord line and the line under the lower surface, computed from the "
                "section (%.2f° at t/c 0.08, %.2f° at the root)"
                % (section_geometry.FLAT_BOTTOM_CAMBER_PER_THICKNESS,
                   section_geometry.CAMBER_AXIS_END,
                   section_geometry.naca4_lower_surface_angle(
                       0.08, section_geometry.flat_bottom_camber(0.08)),
                   section_geometry.naca4_lower_surface_angle(
                       apc_thickness(HUB_RATIO),
                       section_geometry.flat_bottom_camber(apc_thickness(HUB_RATIO)))))

    def stations(self, geometry, thickness_scale=1.0, camber=None, hub=HUB_RATIO,
                 reference=None):
        """Project geometry rows (r/R, chord/D, camber, t/c, twist) from the
        measured (r/R, c/D, beta) rows from r/R `hub` outward; `camber` and
        `reference` replace the family's camber and blade-angle reference."""
        reference = reference or self.reference
        rows = []
        for r, c, beta in geometry:
            if r < hub - 1e-9:
                continue
            t = round(self.thickness(r) * thickness_scale, 4)
            m = round(self.camber(t) if camber is None else camber, 4)
            if reference == FLAT_BOTTOM:
                beta = round(beta + section_geometry.naca4_lower_surface_angle(t, m), 4)
            rows.append((r, c, m, t, beta))
        return rows
