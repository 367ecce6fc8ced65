// The tonal (harmonic) noise of a propeller in axial flight, in the far
// field, from its radial distributions of thrust and torque and the
// thickness of its sections.
//
// Frame: the observer moves with the propeller (an observer in the
// aircraft, or a microphone in a wind tunnel): it hears the harmonics of
// the blade-passing frequency m B Omega / (2 pi) without a Doppler shift.
// Its position is given relative to the hub: the distance d and the angle
// theta from the propeller axis, 0 deg upstream (ahead, the direction of
// thrust), 90 deg in the plane of rotation, 180 deg downstream.
//
// Range: far field (d of several diameters), subsonic flight (M_x < 1)
// and subsonic helical tip Mach numbers, axial inflow (no angle of
// attack of the shaft), steady loading. Loading is compact in the chord
// (acting at mid-chord); thickness is not (the section is the NACA 4-digit
// section the polar database assumes).
#pragma once

#include <complex>
#include <vector>

// One radial station of the rotor.
struct NoiseStation {
    double r = 0;          // radius, m
    double dTdr = 0;       // thrust per unit span of all blades together, N/m
    double dQdr = 0;       // torque per unit span of all blades together, N*m/m
    double chord = 0;      // m
    double thickness = 0;  // largest section thickness t = (t/c) c, m
};

struct RotorNoiseInput {
    int blades = 0;             // B
    double omega = 0;           // rotational speed Omega, rad/s
    double flightSpeed = 0;     // V, m/s (0: static)
    double soundSpeed = 340.3;  // c0, m/s
    double density = 1.225;     // rho0, kg/m^3
    // From hub to tip, r strictly increasing; the radial integrals take the
    // trapezoid rule over them.
    std::vector<NoiseStation> stations;
};

struct Observer {
    double distance = 0;  // d, m
    double angleDeg = 0;  // theta from the axis, 0 upstream, deg
};

// The sound of harmonic m at one observer: root-mean-square pressures and
// their levels. A pressure of exactly 0 (no tone, as on the axis) has no
// level: its *Db is -infinity.
struct HarmonicNoise {
    int harmonic = 0;                                    // m
    double frequency = 0;                                // m B Omega / (2 pi), Hz
    double loadingPa = 0;                                // p_rms of the loading part, Pa
    double thicknessPa = 0;                              // p_rms of the thickness part, Pa
    double totalPa = 0;                                  // p_rms of their (complex) sum, Pa
    double loadingDb = 0, thicknessDb = 0, totalDb = 0;  // dB re 20 uPa
};

struct ObserverNoise {
    Observer observer;
    std::vector<HarmonicNoise> harmonics;  // m = 1..M
    double oasplDb = 0;                    // all tones, dB re 20 uPa
    double oasplDbA = 0;                   // A-weighted, dB(A)
};

// The complex Fourier amplitudes of harmonic m before the common factor
// (-i)^(mB) e^(i k r_e) / (4 pi S0): loading and thickness parts, Pa*m.
struct HarmonicAmplitude {
    std::complex<double> loading, thickness;
};
HarmonicAmplitude TonalAmplitude(const RotorNoiseInput& rotor, const Observer& observer, int m);

// The first `harmonics` harmonics at `observer`, with the overall levels.
// The input is taken as given; CheckNoiseObserver (noise/noise_checks.h)
// says whether the observer and the rotor lie in the method's range.
ObserverNoise TonalNoise(const RotorNoiseInput& rotor, const Observer& observer, int harmonics);
