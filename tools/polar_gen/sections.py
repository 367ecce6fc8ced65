"""Section families of a database: the analytic NACA 4-digit family, or any
section read from a coordinate file whose thickness and camber xfoil's
geometry editor scales to the grid values."""
import os
import re
import subprocess

import naca4


class Naca4:
    """NACA 4-digit sections, maximum camber at 40 % chord."""

    name = "naca4"

    def write_dat(self, path, t, m, shim):
        naca4.write_dat(path, t, m)
        return t, m

    def describe(self):
        return "NACA 4-digit, camber at %g %% chord" % (100 * naca4.CAMBER_POSITION)


_MAX_RE = re.compile(r"Max (thickness|camber)\s*=\s*([-0-9.Ee+]+)")


class CoordinateFile:
    """A section given by its coordinates (xfoil's plain format: a title
    line, then x/c y/c from the upper trailing edge round the leading edge
    to the lower trailing edge). xfoil's TSET sets its maximum thickness and
    camber to the grid values; the shapes of the thickness and camber
    distributions, and the trailing-edge thickness relative to the section's
    thickness, stay those of the file."""

    def __init__(self, path):
        self.path = os.path.abspath(path)
        if not os.path.isfile(self.path):
            raise SystemExit("section file %s does not exist" % path)
        self.name = os.path.splitext(os.path.basename(path))[0].lower()

    def write_dat(self, path, t, m, shim):
        """Writes the scaled section to `path` and returns the thickness and
        camber xfoil measured on it."""
        work = os.path.dirname(path)
        src = os.path.join(work, "given.dat")
        with open(self.path) as f, open(src, "w") as out:
            out.write(f.read())
        script = "\n".join(["PLOP", "G", "", "LOAD given.dat", "GDES", "TSET", "%.6f" % t,
                            "%.6f" % m, "EXEC", "", "SAVE %s" % os.path.basename(path), "Y",
                            "QUIT", ""])
        env = dict(os.environ, LD_PRELOAD=shim, DISPLAY="")
        run = subprocess.run(["xfoil"], input=script.encode(), stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, cwd=work, env=env, timeout=60)
        text = run.stdout.decode(errors="replace")
        if not os.path.exists(path):
            raise RuntimeError("xfoil did not write the scaled section t/c %g camber %g:\n%s"
                               % (t, m, text[-2000:]))
        found = _MAX_RE.findall(text)
        # the last pair printed is the section after EXEC
        got = {k: float(v) for k, v in found[-2:]} if len(found) >= 2 else {}
        return got.get("thickness", t), got.get("camber", m)

    def describe(self):
        return "coordinate file %s scaled by xfoil's TSET" % os.path.basename(self.path)


def from_option(value):
    """Section family of the --section option: 'naca4' or a file path."""
    if value in (None, "", "naca4"):
        return Naca4()
    return CoordinateFile(value)
