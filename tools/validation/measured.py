"""Reading the measured propeller tables of data/validation/.

Each table holds a [GEOMETRY] block (r/R, c/R, c/D, beta in degrees), one
[PERFORMANCE RPM=n] block per wind-tunnel run (J, CT, CP, eta) and a
[STATIC J=0] block (RPM, CT, CP). Lines starting with '#' are comments."""

import os
import re

_DIAMETER_INCHES = re.compile(r"D = (\d+(?:\.\d+)?) in")
_BLADES = re.compile(r"(\d+) blades")


class Run:
    def __init__(self, rpm):
        self.rpm = rpm
        self.points = []          # (J, CT, CP, eta)


class Propeller:
    def __init__(self, name):
        self.name = name
        self.title = ""
        self.blades = 0
        self.diameter = 0.0       # metres
        self.geometry = []        # (r/R, c/D, beta deg), as analysed
        self.table_geometry = self.geometry   # as in the table
        self.runs = []
        self.static = []          # (RPM, CT, CP)


def read_table(path):
    """Parses one table file into a Propeller."""
    prop = Propeller(os.path.splitext(os.path.basename(path))[0])
    block = None
    with open(path) as f:
        lines = f.read().splitlines()
    prop.title = lines[0].lstrip("# ").strip()
    m = _DIAMETER_INCHES.search(prop.title)
    b = _BLADES.search(prop.title)
    if not m or not b:
        raise ValueError("%s: no diameter or blade count in the title line" % path)
    prop.diameter = float(m.group(1)) * 0.0254
    prop.blades = int(b.group(1))
    for line in lines:
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        if text.startswith("["):
            if text == "[GEOMETRY]":
                block = "geometry"
            elif text.startswith("[PERFORMANCE RPM="):
                prop.runs.append(Run(int(text[len("[PERFORMANCE RPM="):-1])))
                block = "run"
            elif text == "[STATIC J=0]":
                block = "static"
            else:
                raise ValueError("%s: unknown block %s" % (path, text))
            continue
        values = [float(v) for v in text.split()]
        if block == "geometry":
            prop.geometry.append((values[0], values[2], values[3]))
        elif block == "run":
            prop.runs[-1].points.append(tuple(values[:4]))
        elif block == "static":
            prop.static.append(tuple(values[:3]))
        else:
            raise ValueError("%s: numbers outside a block" % path)
    if not prop.geometry or not prop.runs:
        raise ValueError("%s: no geometry or no runs" % path)
    return prop


def read_all(directory):
    """Every table of the directory, in file-name order."""
    names = sorted(n for n in os.listdir(directory) if n.endswith(".txt"))
    return [read_table(os.path.join(directory, n)) for n in names]


def read_coordinates(path):
    """Airfoil coordinates: a title line, then x/c y/c pairs."""
    with open(path) as f:
        rows = f.read().splitlines()[1:]
    return [tuple(float(v) for v in r.split()[:2]) for r in rows if r.strip()]


def section_thickness_and_camber(points):
    """Largest thickness and largest mean-line height (fractions of the
    chord) of a section given from the trailing edge over the upper surface
    to the leading edge and back over the lower one; sampled at 1000 chord
    positions."""
    lead = min(range(len(points)), key=lambda k: points[k][0])
    upper = points[:lead + 1][::-1]
    lower = points[lead:]

    def height(surface, x):
        for (x0, y0), (x1, y1) in zip(surface, surface[1:]):
            if x0 <= x <= x1:
                return y0 if x1 == x0 else y0 + (y1 - y0) * (x - x0) / (x1 - x0)
        return None

    thickness, camber = (0.0, 0.0), (0.0, 0.0)
    for k in range(1, 1000):
        x = k / 1000.0
        yu, yl = height(upper, x), height(lower, x)
        if yu is None or yl is None:
            continue
        thickness = max(thickness, (yu - yl, x))
        camber = max(camber, ((yu + yl) / 2.0, x))
    return thickness, camber
