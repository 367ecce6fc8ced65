"""What the analysis assumes about each propeller beyond its measured
chord and blade angle: the section family and its polar database, the
thickness and camber along the radius, and how the measured blade angle
enters the project.

The blade angles of the tables are taken as the angle of the section's
chord line (leading edge to trailing edge) to the plane of rotation, the
line from which the databases' angles of attack are counted; they go
unchanged into the project's twist column, and every point is analysed at
a blade angle at 75 % radius equal to the geometry's own (so the twist
column is used as measured, shifted by the --pitch-offset option only)."""

import measured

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


APC_CAMBER = 0.04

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
    """The section data of one family: thickness law, camber, and the text
    that states them."""

    def __init__(self, family, root):
        self.family = family
        if family == "SDA1075":
            points = measured.read_coordinates(root + "/" + SDA1075_COORDINATES)
            (t, xt), (c, xc) = measured.section_thickness_and_camber(points)
            self.tc = round(t, 4)
            self.camber = round(c, 4)
            self.thickness = lambda r: self.tc
            self.text = ("SDA1075 over the whole blade: t/c %.4f (at x/c %.2f) and camber %.4f "
                         "(at x/c %.2f), measured from `%s`; the same section inboard of "
                         "r/R 0.30, where the root fitting is" % (t, xt, c, xc,
                                                                  SDA1075_COORDINATES))
        else:
            self.camber = APC_CAMBER
            self.thickness = apc_thickness
            self.text = ("not published; assumed thin cambered sections: camber %.2f, t/c 0.14 "
                         "at r/R 0.15 falling linearly to 0.08 at r/R 0.5, 0.08 outboard"
                         % APC_CAMBER)

    def stations(self, geometry, thickness_scale=1.0, camber=None, hub=HUB_RATIO):
        """Project geometry rows (r/R, chord/D, camber, t/c, twist) from the
        measured (r/R, c/D, beta) rows from r/R `hub` outward."""
        camber = self.camber if camber is None else camber
        return [(r, c, camber, round(self.thickness(r) * thickness_scale, 4), beta)
                for r, c, beta in geometry if r >= hub - 1e-9]
