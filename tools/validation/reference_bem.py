"""A blade-element momentum (BEM) analysis of a propeller, kept small and
independent of the engine, to tell how much of a disagreement with measured
data comes from the engine's model and how much from the inputs it shares
with this one (section polars, blade geometry, atmosphere).

Model, per blade element at radius r (symbols as in the textbooks):
  flow at the disk     axial V (1 + a), tangential Omega r (1 - a'),
                       tan(phi) = V (1 + a) / (Omega r (1 - a'))
  angle of attack      alpha = beta - phi
  section forces       Cn = CL cos(phi) - CD sin(phi)   (along the axis)
                       Ct = CL sin(phi) + CD cos(phi)   (in the plane)
  local solidity       sigma' = B c / (2 pi r)
  annulus momentum     a / (1 + a)  = sigma' Cn / (4 F sin^2 phi)     = k
                       a' / (1 - a') = sigma' Ct / (4 F sin phi cos phi) = k'
  Prandtl loss factor  F = F_tip F_hub
  residual in phi      R(phi) = sin(phi) (1 - k) - (V / (Omega r)) cos(phi) (1 + k')
R has no singularity for 0 < phi <= pi/2; each element's phi is found by a
bracketed root search of R (a scan away from the starting angle for a sign
change, then regula falsi that keeps the bracket), so it cannot oscillate.
Reynolds and Mach numbers of the element follow from the solved resultant
speed W; the solve is repeated until W settles.

Thrusting elements have a > 0. Windmilling ones (Cn < 0) have -1 < a < 0;
below a = -0.4 simple momentum theory no longer describes the flow (the
turbulent wake state), and such elements are counted, not corrected.

Section data: any callable polar(alpha [rad], Re, Mach, t/c, camber) ->
(CL, CD); `PolarDatabase` reads the engine's binary polar file and looks it
up as the engine's performance analysis does (linear in every variable,
clamped to each grid's ends, the angle extrapolated from the end intervals
and the engine's post-stall rule above its largest angle)."""

import bisect
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "polar_gen"))

import dbfile  # noqa: E402


class Atmosphere:
    def __init__(self, density, kinematic_viscosity, speed_of_sound):
        self.density = density                          # rho [kg/m^3]
        self.kinematic_viscosity = kinematic_viscosity  # nu [m^2/s]
        self.speed_of_sound = speed_of_sound            # a [m/s]


# Sea level of the standard atmosphere as the engine takes it for the
# validation projects (atmosphere <0>, altitude 0): the values printed under
# BASIC INPUTS on the performance page of every validation job, computed by
# the host's standard-atmosphere gas properties (design/jobs/units.cpp) at
# 519 degrees Rankine = 288.333 K: rho = 1.2262 kg/m^3,
# nu = mu / rho = 1.45854e-5 m^2/s, a = sqrt(401.94 T) = 340.43 m/s.
SEA_LEVEL = Atmosphere(1.2262, 1.45854e-5, 340.43)

# Below this axial induction momentum theory does not hold (turbulent wake
# state of a windmilling element).
TURBULENT_WAKE_INDUCTION = -0.4

# Scan step of the bracket search [rad] and the solve tolerances.
SCAN_STEP = math.radians(0.5)
PHI_TOLERANCE = 1e-10
SMALLEST_PHI = 1e-6
SPEED_TOLERANCE = 1e-7
SPEED_PASSES = 30

# The engine's post-stall rule: above AMAX (0.001 rad below the largest
# tabulated angle) the table is read 0.001 rad below AMAX, the lift falls
# linearly to zero at 1.396 rad and the drag grows by the excess angle.
STALL_MARGIN = 0.001
POST_STALL_ZERO_LIFT = 1.396


def _bracket(grid, x):
    """Grid points and weights of x: [(i, 1)] clamped at an end, else the i
    with grid[i] < x <= grid[i+1] and its neighbour, weighted linearly."""
    if not x > grid[0]:
        return [(0, 1.0)]
    if x >= grid[-1]:
        return [(len(grid) - 1, 1.0)]
    i = bisect.bisect_left(grid, x) - 1
    t = (x - grid[i]) / (grid[i + 1] - grid[i])
    return [(i, 1.0 - t), (i + 1, t)]


class PolarDatabase:
    """CL and CD from an engine polar file, as polar(alpha [rad], Re, Mach,
    t/c, camber). Interpolation is linear in Re (not log Re), Mach, t/c and
    camber, each clamped to its grid; the (t/c, camber) collapse is kept per
    section."""

    def __init__(self, path):
        db = dbfile.read(path)
        self.reynolds, self.mach = db["reynolds"], db["mach"]
        self.tc, self.camber = db["tc"], db["camber"]
        self.angles = [math.radians(a) for a in db["angles"]]
        self.amax = self.angles[-1] - STALL_MARGIN
        self._tables = (db["cl"], db["cd"])
        self._sections = {}

    def _section(self, tc, camber):
        key = (tc, camber)
        if key not in self._sections:
            corners = [(it, ic, wt * wc) for it, wt in _bracket(self.tc, tc)
                       for ic, wc in _bracket(self.camber, camber)]
            # table[set][i_re][i_mach] = coefficients over the angles
            self._sections[key] = [
                [[[sum(w * table[(it, ic, ir)][ia][im] for it, ic, w in corners)
                   for ia in range(len(self.angles))]
                  for im in range(len(self.mach))]
                 for ir in range(len(self.reynolds))]
                for table in self._tables]
        return self._sections[key]

    def __call__(self, alpha, reynolds, mach, tc, camber):
        section = self._section(tc, camber)
        a = self.amax - STALL_MARGIN if alpha > self.amax else alpha
        angles = self.angles
        i = min(max(bisect.bisect_left(angles, a) - 1, 0), len(angles) - 2)
        t = (a - angles[i]) / (angles[i + 1] - angles[i])   # beyond the ends: extrapolates
        corners = [(ir, im, wr * wm) for ir, wr in _bracket(self.reynolds, reynolds)
                   for im, wm in _bracket(self.mach, mach)]
        cl, cd = (sum(w * (s[ir][im][i] + t * (s[ir][im][i + 1] - s[ir][im][i]))
                      for ir, im, w in corners) for s in section)
        if alpha > self.amax and self.amax < POST_STALL_ZERO_LIFT:
            cl = cl * (POST_STALL_ZERO_LIFT - alpha) / (POST_STALL_ZERO_LIFT - self.amax) \
                if alpha < POST_STALL_ZERO_LIFT else 0.0
            cd = cd + (alpha - self.amax)
        return cl, cd


def prandtl_loss(blades, r, tip, hub, phi):
    """Prandtl's tip and hub loss factor F = F_tip * F_hub (radii in m)."""
    s = max(abs(math.sin(phi)), 1e-12)
    f_tip = 2.0 / math.pi * math.acos(math.exp(-blades * (tip - r) / (2.0 * r * s)))
    f_hub = 2.0 / math.pi * math.acos(math.exp(-blades * (r - hub) / (2.0 * hub * s)))
    return max(f_tip * f_hub, 1e-12)


class Element:
    """One blade element: radius r, width dr, chord c [m], t/c, camber and
    blade angle beta [rad] at blade-angle offset zero."""

    def __init__(self, r, dr, chord, tc, camber, beta):
        self.r, self.dr, self.chord = r, dr, chord
        self.tc, self.camber, self.beta = tc, camber, beta


class ElementSolution:
    def __init__(self, phi, a, a_swirl, speed, cn, ct, solved):
        self.phi, self.a, self.a_swirl, self.speed = phi, a, a_swirl, speed
        self.cn, self.ct, self.solved = cn, ct, solved


class Point:
    """Result at one operating point; `region` is "propeller" (thrust and
    power taken), "brake" (negative thrust, power taken) or "windmill"
    (power given); the counts are elements without a root of the residual
    and elements in the turbulent wake state."""

    def __init__(self, j, ct, cp, unsolved, turbulent_wake, elements):
        self.j, self.ct, self.cp = j, ct, cp
        self.eta = j * ct / cp if cp != 0.0 else 0.0
        self.region = "windmill" if cp <= 0.0 else ("propeller" if ct > 0.0 else "brake")
        self.unsolved, self.turbulent_wake = unsolved, turbulent_wake
        self.elements = elements


def _find_root(residual, start, low, high):
    """A root of residual in [low, high]: a scan in SCAN_STEP steps from
    `start`, first in the direction the residual's sign at `start` points
    to (it rises through the root of a working element), then the other
    way, for a sign change; regula falsi (Illinois) inside it. Returns
    (phi, True), or the scanned angle of the smallest |residual| and False
    when no sign change exists."""
    start = min(max(start, low), high)
    r0 = residual(start)
    if r0 == 0.0:
        return start, True
    best = (abs(r0), start)
    first = 1.0 if r0 < 0.0 else -1.0
    for direction in (first, -first):
        x0, y0 = start, r0
        while (direction > 0 and x0 < high) or (direction < 0 and x0 > low):
            x1 = min(max(x0 + direction * SCAN_STEP, low), high)
            y1 = residual(x1)
            best = min(best, (abs(y1), x1))
            if y1 == 0.0:
                return x1, True
            if (y0 < 0.0) != (y1 < 0.0):
                return _regula_falsi(residual, x0, y0, x1, y1), True
            x0, y0 = x1, y1
    return best[1], False


def _regula_falsi(residual, x0, y0, x1, y1):
    """Illinois variant: the bracket [x0, x1] always holds the root."""
    side = 0
    for _ in range(200):
        x = x1 - y1 * (x1 - x0) / (y1 - y0)
        y = residual(x)
        if y == 0.0 or abs(x1 - x0) < PHI_TOLERANCE:
            return x
        if (y < 0.0) == (y1 < 0.0):
            x1, y1 = x, y
            if side == 1:
                y0 *= 0.5
            side = 1
        else:
            x0, y0 = x, y
            if side == -1:
                y1 *= 0.5
            side = -1
    return x


class Rotor:
    """A propeller cut into `elements` blade elements of equal width from
    the first station (the hub) to the tip; the station geometry is
    interpolated linearly to the element midpoints.

    stations: rows (r/R, chord/D, camber, t/c, twist [deg]), first = hub;
    diameter D [m]; blades B; polar: callable (alpha [rad], Re, Mach, t/c,
    camber) -> (CL, CD); atmosphere: density, kinematic viscosity, speed of
    sound."""

    def __init__(self, stations, diameter, blades, polar, atmosphere=SEA_LEVEL, elements=50):
        self.diameter, self.blades, self.polar = diameter, blades, polar
        self.atmosphere = atmosphere
        self.tip = diameter / 2.0
        self.hub = stations[0][0] * self.tip
        width = (1.0 - stations[0][0]) / elements
        self.elements = []
        for k in range(elements):
            x = stations[0][0] + (k + 0.5) * width
            c_d, camber, tc, twist = _interpolate(stations, x)
            self.elements.append(Element(x * self.tip, width * self.tip, c_d * diameter, tc,
                                         camber, math.radians(twist)))

    def point(self, rpm, j, offset=0.0):
        """CT, CP and eta at an RPM and advance ratio J = V/(nD), every blade
        angle raised by `offset` degrees."""
        if not rpm > 0.0:
            raise ValueError("RPM must be positive, got %r" % rpm)
        n = rpm / 60.0
        speed = j * n * self.diameter
        omega = 2.0 * math.pi * n
        rho = self.atmosphere.density
        thrust = torque = 0.0
        unsolved = turbulent = 0
        solutions = []
        for e in self.elements:
            s = self.solve_element(e, speed, omega, math.radians(offset))
            # Blade-element forces: dT = B 1/2 rho W^2 c Cn dr, dQ = B 1/2 rho W^2 c Ct r dr
            # (midpoint rule).
            q = 0.5 * rho * s.speed ** 2 * e.chord * self.blades * e.dr
            thrust += q * s.cn
            torque += q * s.ct * e.r
            unsolved += not s.solved
            turbulent += s.a < TURBULENT_WAKE_INDUCTION
            solutions.append(s)
        d = self.diameter
        ct = thrust / (rho * n ** 2 * d ** 4)
        cp = 2.0 * math.pi * n * torque / (rho * n ** 3 * d ** 5)
        return Point(j, ct, cp, unsolved, turbulent, solutions)

    def solve_element(self, e, speed, omega, offset):
        """The element's inflow angle phi from the momentum balance, with
        Reynolds and Mach numbers of its own resultant speed."""
        beta = e.beta + offset
        sigma = self.blades * e.chord / (2.0 * math.pi * e.r)     # local solidity
        lam = speed / (omega * e.r)                               # local speed ratio
        nu, sound = self.atmosphere.kinematic_viscosity, self.atmosphere.speed_of_sound
        w = math.hypot(speed, omega * e.r)
        phi = math.atan2(speed, omega * e.r)
        solved = False
        for _ in range(SPEED_PASSES):
            reynolds, mach = w * e.chord / nu, w / sound

            def terms(p):
                cl, cd = self.polar(beta - p, reynolds, mach, e.tc, e.camber)
                cn = cl * math.cos(p) - cd * math.sin(p)
                ct = cl * math.sin(p) + cd * math.cos(p)
                f = prandtl_loss(self.blades, e.r, self.tip, self.hub, p)
                return cn, ct, f

            def residual(p):
                cn, ct, f = terms(p)
                s, c = math.sin(p), math.cos(p)
                # sin(phi)(1 - k) - lam cos(phi)(1 + k'), multiplied out so
                # that nothing divides by cos(phi).
                return s - sigma * cn / (4.0 * f * s) - lam * (c + sigma * ct / (4.0 * f * s))

            phi, solved = _find_root(residual, phi, SMALLEST_PHI, 0.5 * math.pi)
            cn, ct, f = terms(phi)
            s, c = math.sin(phi), math.cos(phi)
            k = sigma * cn / (4.0 * f * s * s)
            k_swirl = sigma * ct / (4.0 * f * s * c) if c > 1e-12 else math.inf
            # 1 + a = 1/(1 - k), 1 - a' = 1/(1 + k'): a valid momentum
            # solution has both positive; the resultant speed from the
            # tangential part, from the axial one near phi = pi/2.
            a = 1.0 / (1.0 - k) - 1.0 if k < 1.0 else math.inf
            a_swirl = 1.0 - 1.0 / (1.0 + k_swirl) if k_swirl > -1.0 else -math.inf
            if k_swirl > -1.0 and c > 1e-6:
                new_w = omega * e.r / ((1.0 + k_swirl) * c)
            elif k < 1.0:
                new_w = speed / ((1.0 - k) * s)
            else:
                new_w, solved = w, False
            settled = abs(new_w - w) <= SPEED_TOLERANCE * w
            w = new_w
            if settled:
                break
        else:
            solved = False   # the resultant speed did not settle
        return ElementSolution(phi, a, a_swirl, w, cn, ct, solved)


def _interpolate(stations, x):
    """chord/D, camber, t/c, twist at r/R x, linear between stations."""
    for lo, hi in zip(stations, stations[1:]):
        if x <= hi[0]:
            t = (x - lo[0]) / (hi[0] - lo[0])
            return tuple(lo[k] + t * (hi[k] - lo[k]) for k in (1, 2, 3, 4))
    return tuple(stations[-1][1:5])
