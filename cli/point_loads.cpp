#include "cli/point_loads.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// u^2 rho n^2 D^4 pi^2 B / (4 R): the factor from the printed t (times
// 1000) to dT/dr in N/m; dQ/dr takes it times D / 2.
std::optional<double> ThrustFactor(const PointResult& p, const BladeGeometry& blade) {
    if (!p.rpm || !p.density || !p.speed || *p.rpm <= 0 || blade.diameter <= 0 ||
        blade.bladeCount < 1)
        return std::nullopt;
    const double n = *p.rpm / 60;
    const double D = blade.diameter;
    const double u = p.tipSpeedScaled ? 1.0 : *p.speed / (kPi * n * D);
    return u * u * *p.density * n * n * std::pow(D, 4) * kPi * kPi * blade.bladeCount / 4 /
           (D / 2) / 1000;
}

// Linear in r/R between the stations of the blade, its end values beyond.
double BladeValue(const BladeGeometry& blade, double x, double (*of)(const Propeller_geom&)) {
    const auto& s = blade.stations;
    if (x <= s.front().radius) return of(s.front());
    for (std::size_t i = 1; i < s.size(); ++i)
        if (x <= s[i].radius) {
            const double t = (x - s[i - 1].radius) / (s[i].radius - s[i - 1].radius);
            return of(s[i - 1]) + t * (of(s[i]) - of(s[i - 1]));
        }
    return of(s.back());
}

}  // namespace

void AddRadialLoads(PointResult& p, const BladeGeometry& blade) {
    const std::optional<double> factor = ThrustFactor(p, blade);
    for (RadialStation& s : p.radial) {
        s.dTdr.reset();
        s.dQdr.reset();
        if (!factor || !s.thrustGradient || !s.torqueGradient) continue;
        s.dTdr = *factor * *s.thrustGradient;
        s.dQdr = *factor * blade.diameter / 2 * *s.torqueGradient;
    }
}

std::optional<RotorNoiseInput> PointRotor(const PointResult& p, const BladeGeometry& blade,
                                          std::string& problem) {
    const auto firstLoaded = std::find_if(p.radial.begin(), p.radial.end(),
                                          [](const RadialStation& s) { return s.dTdr; });
    if (firstLoaded == p.radial.end() || !p.soundSpeed || blade.stations.empty()) {
        problem = "has no radial loads (a reduced report, or a point without its condition)";
        return std::nullopt;
    }
    RotorNoiseInput rotor;
    rotor.blades = blade.bladeCount;
    rotor.omega = *p.rpm / 60 * 2 * kPi;
    rotor.flightSpeed = *p.speed;
    rotor.soundSpeed = *p.soundSpeed;
    rotor.density = *p.density;
    const double R = blade.diameter / 2;
    double firstTorque = *firstLoaded->dQdr, lastTorque = 0;
    for (const RadialStation& s : p.radial)
        if (s.dQdr) lastTorque = *s.dQdr;
    for (std::size_t i = 0; i < p.radial.size(); ++i) {
        const RadialStation& s = p.radial[i];
        NoiseStation n;
        n.r = s.x * R;
        // The hub and tip rows have no section data: the analysis's own end
        // values of its load integrands.
        const bool hub = !s.dTdr && i == 0;
        n.dTdr = s.dTdr ? *s.dTdr : 0.0;
        n.dQdr = s.dQdr ? *s.dQdr : (hub ? firstTorque : 0.5 * lastTorque);
        n.chord =
            BladeValue(blade, s.x, [](const Propeller_geom& g) { return double(g.chordRatio); }) *
            blade.diameter;
        n.thickness = BladeValue(blade, s.x,
                                 [](const Propeller_geom& g) { return double(g.thicknessRatio); }) *
                      n.chord;
        rotor.stations.push_back(n);
    }
    return rotor;
}
