#include "noise/tonal_noise.h"

#include <cmath>

#include "noise/chordwise_thickness.h"
#include "noise/sound_level.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The observer in the propeller's frame, with the factors of the
// convected propagation (the air streams past at M_x from ahead).
struct Propagation {
    double S0;             // amplitude radius sqrt(x^2 + beta^2 y^2), m
    double bessel;         // y / S0 = sin(theta_r) / (1 - M_x cos(theta_r))
    double thrustFactor;   // (x / S0 + M_x) / beta^2 = cos(theta_r) / (1 - M_x cos(theta_r))
    double dopplerFactor;  // (1 + M_x x / S0) / beta^2 = 1 / (1 - M_x cos(theta_r))
};

Propagation PropagationTo(const Observer& observer, double machX) {
    // Behind the plane, the angle from the downstream axis, so that 180 deg
    // lies on the axis exactly (y = 0), as 0 deg does.
    const bool behind = observer.angleDeg > 90.0;
    const double theta = (behind ? 180.0 - observer.angleDeg : observer.angleDeg) * kPi / 180.0;
    const double x = (behind ? -1.0 : 1.0) * observer.distance * std::cos(theta);  // + upstream
    const double y = observer.distance * std::sin(theta);                          // from the axis
    const double beta2 = 1.0 - machX * machX;
    Propagation p{};
    p.S0 = std::sqrt(x * x + beta2 * y * y);
    p.bessel = std::fabs(y) / p.S0;
    p.thrustFactor = (x / p.S0 + machX) / beta2;
    p.dopplerFactor = (1.0 + machX * x / p.S0) / beta2;
    return p;
}

}  // namespace

HarmonicAmplitude TonalAmplitude(const RotorNoiseInput& rotor, const Observer& observer, int m) {
    const double c0 = rotor.soundSpeed;
    const double omega = rotor.omega;
    const double machX = rotor.flightSpeed / c0;
    const int n = m * rotor.blades;   // order of the harmonic, mB
    const double k = n * omega / c0;  // acoustic wavenumber of m B Omega, 1/m
    const Propagation p = PropagationTo(observer, machX);

    // Garrick & Watkins, "A theoretical study of the effect of forward
    // speed on the free-space sound-pressure field around propellers",
    // NACA Report 1198 (1954): the far field of the steady loading in
    // axial flight (Gutin, "On the sound field of a rotating propeller",
    // 1936, NACA TM 1195, for V = 0), per unit span
    //   i k [T' cos(theta_r)/(1 - M_x cos(theta_r)) - Q' c0 / (Omega r^2)] J_mB(k r y / S0),
    // T' and Q' the thrust and torque per unit span of all blades.
    // Hanson, "Helicoidal surface theory for harmonic noise of propellers in
    // the far field", AIAA Journal 18(10), 1980: the thickness part,
    //   -rho0 (mB Omega)^2 B c t Psi_V(k_x) / (1 - M_x cos(theta_r))^2 J_mB(k r y / S0),
    // with the chordwise wavenumber k_x = mB Omega c / (W (1 - M_x cos(theta_r))),
    // W = sqrt(V^2 + (Omega r)^2) the section's helical speed. Both share
    // the factor (-i)^mB e^(i k r_e) / (4 pi S0).
    const std::vector<NoiseStation>& s = rotor.stations;
    std::vector<std::complex<double>> loading(s.size()), thickness(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double r = s[i].r;
        const double jn = std::cyl_bessel_j(static_cast<double>(n), k * r * p.bessel);
        const double torqueTerm = r > 0 && omega > 0 ? s[i].dQdr * c0 / (omega * r * r) : 0.0;
        loading[i] = std::complex<double>(0.0, k) * (s[i].dTdr * p.thrustFactor - torqueTerm) * jn;
        const double w = std::hypot(rotor.flightSpeed, omega * r);
        const double kx = w > 0 ? n * omega * s[i].chord / w * p.dopplerFactor : 0.0;
        const double area = s[i].chord * s[i].thickness;  // c t, m^2
        thickness[i] = -rotor.density * (n * omega) * (n * omega) * rotor.blades * area *
                       p.dopplerFactor * p.dopplerFactor * ThicknessSpectrum(kx) * jn;
    }
    HarmonicAmplitude a;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const double dr = s[i + 1].r - s[i].r;
        a.loading += 0.5 * (loading[i] + loading[i + 1]) * dr;
        a.thickness += 0.5 * (thickness[i] + thickness[i + 1]) * dr;
    }
    return a;
}

ObserverNoise TonalNoise(const RotorNoiseInput& rotor, const Observer& observer, int harmonics) {
    ObserverNoise out;
    out.observer = observer;
    const double S0 = PropagationTo(observer, rotor.flightSpeed / rotor.soundSpeed).S0;
    // p(t) = sum over m of P_m e^(-i m B Omega t) + c.c.: p_rms of harmonic m
    // = sqrt(2) |P_m| = |amplitude| / (2 sqrt(2) pi S0).
    const double toRms = 1.0 / (2.0 * std::sqrt(2.0) * kPi * S0);
    std::vector<double> levels, weighted;
    for (int m = 1; m <= harmonics; ++m) {
        const HarmonicAmplitude a = TonalAmplitude(rotor, observer, m);
        HarmonicNoise h;
        h.harmonic = m;
        h.frequency = m * rotor.blades * rotor.omega / (2.0 * kPi);
        h.loadingPa = std::abs(a.loading) * toRms;
        h.thicknessPa = std::abs(a.thickness) * toRms;
        h.totalPa = std::abs(a.loading + a.thickness) * toRms;
        h.loadingDb = SoundPressureLevel(h.loadingPa);
        h.thicknessDb = SoundPressureLevel(h.thicknessPa);
        h.totalDb = SoundPressureLevel(h.totalPa);
        levels.push_back(h.totalDb);
        weighted.push_back(h.totalDb + (h.frequency > 0 ? AWeighting(h.frequency) : 0.0));
        out.harmonics.push_back(h);
    }
    out.oasplDb = EnergySum(levels);
    out.oasplDbA = EnergySum(weighted);
    return out;
}
