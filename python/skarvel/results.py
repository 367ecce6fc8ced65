"""Results of the jobs as NumPy arrays and dataclasses.

The numbers are read back from the files the library wrote: the summary
rows by the library's own reader, the absolute thrust and power and the
radial distributions from each condition block of the result page. Units
are in the names (``thrust_N``, ``power_W``, ``speed_m_s``, ``_deg``);
coefficients are non-dimensional (CT = T / (rho n^2 D^4), CP = P /
(rho n^3 D^5), J = V / (n D)).

At J = 0 (static thrust) the propulsive efficiency has no number: it is
NaN there, and :attr:`Condition.figure_of_merit` is the static figure.
"""

import math
import re
from dataclasses import dataclass, field

import numpy as np

from . import _native

_FLAG_NAMES = ("ncperr", "wakerr", "notpos", "lstall", "lgig", "mwarn")


@dataclass(frozen=True)
class Flags:
    """The warning flags of one operating point, each 0 when all is well.

    ``ncperr`` more than 25 blade-angle tries (poor convergence on CP or
    CT); ``wakerr`` the search gave up after too many unconverged wakes;
    ``notpos`` the angle of attack went out of range (1 too high, 3 too
    small: the target cannot be met); ``lstall`` sections stalled; ``lgig``
    angles of attack beyond the valid incidence range; ``mwarn`` supersonic
    regions on the blade.
    """

    ncperr: int = 0
    wakerr: int = 0
    notpos: int = 0
    lstall: int = 0
    lgig: int = 0
    mwarn: int = 0

    def any(self):
        """True when any flag is set."""
        return any(getattr(self, name) for name in _FLAG_NAMES)


@dataclass(frozen=True)
class Radial:
    """Distributions along the blade at the analysis grid points, hub to tip.

    ``x`` r/R; ``wake_angle_deg`` the wake's angle; ``swirl_deg`` the swirl
    angle; ``ua``, ``ut`` the axial and tangential induced velocities as
    fractions of the forward speed; ``lift_to_drag`` the section's CL/CD;
    ``mach`` the section Mach number (NaN at the hub and tip, where the page
    leaves it blank).
    """

    x: np.ndarray
    wake_angle_deg: np.ndarray
    swirl_deg: np.ndarray
    ua: np.ndarray
    ut: np.ndarray
    lift_to_drag: np.ndarray
    mach: np.ndarray


@dataclass(frozen=True)
class Sections:
    """Section data at the blade stations (between hub and tip).

    ``x`` r/R; ``reynolds`` the Reynolds number; ``cl`` the lift
    coefficient; ``alpha_deg`` the angle of attack; ``cl_limit`` the
    section's largest (or, at a negative target, smallest) CL;
    ``thrust_gradient`` and ``torque_gradient`` dT/dx and dQ/dx as the page
    prints them (1000 times the non-dimensional gradients).
    """

    x: np.ndarray
    reynolds: np.ndarray
    cl: np.ndarray
    alpha_deg: np.ndarray
    cl_limit: np.ndarray
    thrust_gradient: np.ndarray
    torque_gradient: np.ndarray


@dataclass(frozen=True)
class Condition:
    """One analysed operating point.

    ``J`` advance ratio V/(nD); ``beta_deg`` blade angle at 0.75 R;
    ``CT``, ``CP`` the computed coefficients and ``CT_corrected``,
    ``CP_corrected`` those corrected to the target; ``target`` the CP or CT
    aimed at; ``efficiency`` the propulsive efficiency J CT / CP (NaN at
    J = 0, and where thrust or power is not positive: no efficiency
    there); ``figure_of_merit`` the static figure CT^1.5 / (CP sqrt(pi/2))
    of a point at J = 0, as its page prints it (NaN at other points, and
    unless CT and CP are positive);
    ``thrust_N``, ``power_W``, ``rpm``, ``speed_m_s``; ``wake_passes`` and
    ``angle_tries`` the iterations the search took; ``flags`` the warning
    flags and ``warnings`` the warning lines of the page; ``radial`` and
    ``sections`` the distributions (None where the page has no condition
    block, as in a map's reduced form).
    """

    J: float
    beta_deg: float
    CT: float
    CP: float
    CT_corrected: float
    CP_corrected: float
    target: float
    efficiency: float
    figure_of_merit: float
    thrust_N: float = math.nan
    power_W: float = math.nan
    rpm: float = math.nan
    speed_m_s: float = math.nan
    flags: Flags = field(default_factory=Flags)
    warnings: tuple = ()
    radial: Radial = None
    sections: Sections = None


@dataclass(frozen=True)
class Noise:
    """The tonal noise of one operating point (docs/NOISE.md).

    Per observer (``distance_m``, ``angle_deg``: 0 deg upstream on the
    axis, 180 deg downstream) and per harmonic of the blade-passing
    frequency (``frequency_Hz``) the levels in dB re 20 uPa of the loading
    part, the thickness part and their sum (``loading_dB``,
    ``thickness_dB``, ``total_dB``: observers x harmonics; NaN where there
    is no tone, as on the axis); the overall levels ``oaspl_dB`` and
    ``oaspl_dBA`` per observer; the directivity (``directivity_angle_deg``
    from 0 to 180 deg, ``directivity_oaspl_dB``, ``directivity_oaspl_dBA``
    at ``directivity_distance_m``); the loads per unit span of all blades
    (``dT_dr_N_per_m``, ``dQ_dr_Nm_per_m`` at ``r_R``, NaN at hub and tip);
    ``warnings`` what lies outside the method's range; ``computed`` False
    when the point has no levels.
    """

    computed: bool
    fundamental_Hz: float
    distance_m: np.ndarray
    angle_deg: np.ndarray
    frequency_Hz: np.ndarray
    loading_dB: np.ndarray
    thickness_dB: np.ndarray
    total_dB: np.ndarray
    oaspl_dB: np.ndarray
    oaspl_dBA: np.ndarray
    directivity_distance_m: float
    directivity_angle_deg: np.ndarray
    directivity_oaspl_dB: np.ndarray
    directivity_oaspl_dBA: np.ndarray
    r_R: np.ndarray
    dT_dr_N_per_m: np.ndarray
    dQ_dr_Nm_per_m: np.ndarray
    warnings: tuple = ()


def noise_of(point):
    """A :class:`Noise` from one point of the native reader's answer."""
    arrays = {name: np.array(value, dtype=float) for name, value in point.items()
              if name not in ("computed", "fundamental_Hz", "directivity_distance_m", "warnings")}
    harmonics = arrays["frequency_Hz"].size
    for name in ("loading_dB", "thickness_dB", "total_dB"):
        arrays[name] = arrays[name].reshape(arrays["distance_m"].size, harmonics)
    return Noise(computed=bool(point["computed"]), fundamental_Hz=float(point["fundamental_Hz"]),
                 directivity_distance_m=float(point["directivity_distance_m"]),
                 warnings=tuple(point["warnings"]), **arrays)


@dataclass(frozen=True)
class Performance:
    """The conditions of a performance run or a map, in the page's order,
    with their main numbers as arrays (``J``, ``beta_deg``, ``CT``, ``CP``,
    ``efficiency``, ``thrust_N``, ``power_W``, ``figure_of_merit``).
    ``log`` is the library's log of the job; ``noise`` one :class:`Noise`
    per condition when the call asked for it, else empty."""

    conditions: tuple
    log: str = ""
    noise: tuple = ()

    def _array(self, name):
        return np.array([getattr(c, name) for c in self.conditions], dtype=float)

    J = property(lambda self: self._array("J"))
    beta_deg = property(lambda self: self._array("beta_deg"))
    CT = property(lambda self: self._array("CT"))
    CP = property(lambda self: self._array("CP"))
    efficiency = property(lambda self: self._array("efficiency"))
    figure_of_merit = property(lambda self: self._array("figure_of_merit"))
    thrust_N = property(lambda self: self._array("thrust_N"))
    power_W = property(lambda self: self._array("power_W"))

    def __len__(self):
        return len(self.conditions)


@dataclass(frozen=True)
class Blade:
    """A blade geometry: ``diameter_m``, ``hub_ratio``, ``blades`` and per
    station from hub to tip ``r`` (r/R), ``chord_over_d``, ``camber``
    (maximum camber, fraction of the chord), ``t_over_c`` and
    ``twist_deg``."""

    diameter_m: float
    hub_ratio: float
    blades: int
    r: np.ndarray
    chord_over_d: np.ndarray
    camber: np.ndarray
    t_over_c: np.ndarray
    twist_deg: np.ndarray


@dataclass(frozen=True)
class Candidate:
    """A design candidate as the design ranks it: its ``name``, its
    ``figure_of_merit`` (root mean square distance from the ideal
    efficiencies; lower is better, 99 for a failed candidate) and the count
    of design points where its analysis failed."""

    name: str
    figure_of_merit: float
    failed_points: int


@dataclass(frozen=True)
class Design:
    """The result of a design: the candidates in rank order, the ideal
    (optimum-loading) efficiency of each design point, the best
    candidate's ``blade`` as its result page lists it, and that blade
    analysed at every design point (``performance``)."""

    ranking: tuple
    ideal_efficiency: np.ndarray
    blade: Blade
    performance: Performance
    log: str = ""


def _float(text):
    try:
        return float(text)
    except ValueError:
        return math.nan


def _table(lines, start, columns):
    """Rows of numbers from lines[start] on, up to the first blank line;
    short rows are padded with NaN."""
    rows = []
    i = start
    while i < len(lines) and lines[i].strip():
        words = lines[i].split()
        rows.append([_float(w) for w in words[:columns]] + [math.nan] * (columns - len(words)))
        i += 1
    return np.array(rows, dtype=float).reshape(-1, columns)


_CONDITION = re.compile(r"={10} CONDITION \d+ ={10}")
_HEADLINE = re.compile(r"BETA = (\S+), J = (\S+), RPM = (\S+), SPEED = (\S+) m/s")
_THRUST = re.compile(r"CtCmp\s+= \S+, THRUST = (\S+) Newtons")
_POWER = re.compile(r"CpCmp\s+= \S+, POWER\s+= (\S+) KWatts")
_FIGURE_OF_MERIT = re.compile(r"FIGURE OF MERIT \(HOVER\) = (\S+)")
_WAKE_HEADING = "X     WAKE_ANG   SWIRL"
_SECTION_HEADING = "X        REY          CL"


@dataclass
class _Block:
    rpm: float = math.nan
    speed_m_s: float = math.nan
    thrust_N: float = math.nan
    power_W: float = math.nan
    figure_of_merit: float = math.nan
    warnings: list = field(default_factory=list)
    radial: Radial = None
    sections: Sections = None


def _blocks(page_text):
    """The condition blocks of a result page, in order."""
    lines = page_text.splitlines()
    blocks = []
    for i, line in enumerate(lines):
        # Most lines are rows of numbers: the cheap tests first.
        if "=" not in line and "X " not in line and "WARNING" not in line:
            continue
        if _CONDITION.search(line):
            blocks.append(_Block())
            continue
        if not blocks:
            continue
        b = blocks[-1]
        headline, thrust, power, merit = (_HEADLINE.search(line), _THRUST.search(line),
                                          _POWER.search(line), _FIGURE_OF_MERIT.search(line))
        if merit:
            b.figure_of_merit = _float(merit.group(1))
        elif headline:
            b.rpm, b.speed_m_s = _float(headline.group(3)), _float(headline.group(4))
        elif thrust:
            b.thrust_N = _float(thrust.group(1))
        elif power:
            b.power_W = 1000.0 * _float(power.group(1))
        elif _WAKE_HEADING in line:
            t = _table(lines, i + 1, 7)
            b.radial = Radial(*(t[:, k].copy() for k in range(7)))
        elif _SECTION_HEADING in line:
            t = _table(lines, i + 1, 7)
            b.sections = Sections(*(t[:, k].copy() for k in range(7)))
        elif "WARNING --" in line:
            b.warnings.append(line.strip())
    return blocks


def single(value):
    """A single-precision number of the library's readers as the file
    prints it (0.274, not 0.27399998903274536)."""
    return float(str(np.float32(value)))


def figure_of_merit(CT, CP):
    """The static figure of merit CT^1.5 / (CP sqrt(pi/2)); NaN unless CT
    and CP are positive.

    >>> round(figure_of_merit(0.12, 0.05), 4)
    0.6633
    """
    if not (CT > 0 and CP > 0):
        return math.nan
    return CT ** 1.5 / (CP * math.sqrt(math.pi / 2))


def read_performance(page, log=""):
    """The conditions of the result page at ``page``."""
    rows = _native.result_rows(page)
    try:
        with open(page, "r", encoding="latin-1") as f:
            blocks = _blocks(f.read())
    except OSError:
        blocks = []
    if len(blocks) != len(rows):
        blocks = [_Block() for _ in rows]
    conditions = []
    for row, b in zip(rows, blocks):
        J, beta, cp_cor, ct_cor, efficiency, cp, ct, target = (single(v) for v in row[:8])
        # The propulsive efficiency only where the propeller moves and thrust
        # and power are both positive (a windmilling one's quotient is no
        # efficiency); the figure of merit only at a static point, the page's
        # own where its condition block prints it.
        moving = J > 0
        static_merit = (b.figure_of_merit if not math.isnan(b.figure_of_merit)
                        else figure_of_merit(ct, cp))
        conditions.append(Condition(
            J=J, beta_deg=beta, CT=ct, CP=cp, CT_corrected=ct_cor, CP_corrected=cp_cor,
            target=target, efficiency=efficiency if moving and ct > 0 and cp > 0 else math.nan,
            figure_of_merit=math.nan if moving else static_merit,
            thrust_N=b.thrust_N, power_W=b.power_W,
            rpm=b.rpm, speed_m_s=b.speed_m_s, flags=Flags(*row[8:]), warnings=tuple(b.warnings),
            radial=b.radial, sections=b.sections))
    return Performance(tuple(conditions), log)


def blade_of(stations, diameter_m, hub_ratio, blades):
    """A :class:`Blade` from station tuples (r/R, chord/D, camber, t/c,
    twist deg)."""
    t = np.array([[single(v) for v in s] for s in stations], dtype=float).reshape(-1, 5)
    return Blade(diameter_m, hub_ratio, blades, *(t[:, k].copy() for k in range(5)))
