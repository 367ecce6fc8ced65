// The tonal noise of a rotor (noise/tonal_noise.h) against independent
// references: Gutin's formula for the static loading, recomputed here with
// its own Bessel function and quadrature; the limits that pin the method
// (no tone on the axis in hover, 1/r spreading, the rise with tip Mach
// number); the published engineering form of Gutin's formula; and, in
// forward flight, the far field of rotating point forces summed directly
// over the azimuth with the convected Green's function.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "noise/chordwise_thickness.h"
#include "noise/noise_checks.h"
#include "noise/sound_level.h"
#include "noise/tonal_noise.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kC0 = 340.3;
constexpr double kRho = 1.225;

// J_n(z) from Bessel's integral (1/pi) int_0^pi cos(n tau - z sin tau) dtau,
// Simpson's rule: independent of the library's Bessel function.
double BesselJ(int n, double z) {
    const int steps = 2000;
    const double h = kPi / steps;
    double sum = 0;
    for (int i = 0; i <= steps; ++i) {
        const double tau = i * h;
        const double w = (i == 0 || i == steps) ? 1 : (i % 2 ? 4 : 2);
        sum += w * std::cos(n * tau - z * std::sin(tau));
    }
    return sum * h / 3 / kPi;
}

// A two-bladed hover rotor of 2 m diameter at `rpm`: thrust and torque per
// unit span peaking outboard, vanishing at the tip, scaled with Omega^2 (a
// fixed blade angle); 1 cm thick sections of 10 cm chord.
RotorNoiseInput HoverRotor(double rpm, double flightSpeed = 0) {
    RotorNoiseInput rotor;
    rotor.blades = 2;
    rotor.omega = rpm * 2 * kPi / 60;
    rotor.flightSpeed = flightSpeed;
    rotor.soundSpeed = kC0;
    rotor.density = kRho;
    const double scale = std::pow(rpm / 2000.0, 2);
    for (int i = 0; i <= 20; ++i) {
        const double r = 0.2 + 0.8 * i / 20.0;
        const double shape = r * r * std::sqrt(std::max(0.0, 1.0 - r));
        rotor.stations.push_back({r, 900.0 * shape * scale, 120.0 * shape * scale, 0.1, 0.01});
    }
    return rotor;
}

// Gutin (1936): p_rms = m B Omega / (2 sqrt2 pi c0 s) |int (-T' cos theta +
// Q' c0 / (Omega r^2)) J_mB(m B Omega r sin theta / c0) dr|, the loads taken
// linear between the stations and integrated on a fine grid.
double GutinPressure(const RotorNoiseInput& rotor, int m, double distance, double angleDeg) {
    const double theta = angleDeg * kPi / 180;
    const int n = m * rotor.blades;
    const double k = n * rotor.omega / kC0;
    double sum = 0;
    const auto& s = rotor.stations;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const int sub = 40;
        for (int j = 0; j < sub; ++j) {
            const double f = (j + 0.5) / sub;
            const double r = s[i].r + f * (s[i + 1].r - s[i].r);
            const double t = s[i].dTdr + f * (s[i + 1].dTdr - s[i].dTdr);
            const double q = s[i].dQdr + f * (s[i + 1].dQdr - s[i].dQdr);
            sum += (-t * std::cos(theta) + q * kC0 / (rotor.omega * r * r)) *
                   BesselJ(n, k * r * std::sin(theta)) * (s[i + 1].r - s[i].r) / sub;
        }
    }
    return n * rotor.omega / (2 * std::sqrt(2.0) * kPi * kC0 * distance) * std::fabs(sum);
}

// Verifies against theory: Gutin's static loading noise.
TEST(TonalNoise, HoverLoadingMatchesGutin) {
    const RotorNoiseInput rotor = HoverRotor(2000);
    for (double angle : {60.0, 90.0, 120.0}) {
        const ObserverNoise noise = TonalNoise(rotor, {30, angle}, 3);
        for (int m = 1; m <= 3; ++m) {
            const double gutin = SoundPressureLevel(GutinPressure(rotor, m, 30, angle));
            EXPECT_NEAR(noise.harmonics[m - 1].loadingDb, gutin, 0.2)
                << "harmonic " << m << " at " << angle << " deg";
        }
    }
}

// Verifies against theory: a rotor in axial flow radiates no steady tone
// along its axis (J_mB(0) = 0), in hover and in flight.
TEST(TonalNoise, NoToneOnTheAxis) {
    for (double speed : {0.0, 50.0})
        for (double angle : {0.0, 180.0}) {
            const ObserverNoise noise = TonalNoise(HoverRotor(2000, speed), {30, angle}, 4);
            for (const HarmonicNoise& h : noise.harmonics) {
                EXPECT_EQ(h.loadingPa, 0.0) << speed << " m/s, " << angle << " deg";
                EXPECT_EQ(h.thicknessPa, 0.0);
                EXPECT_TRUE(std::isinf(h.totalDb) && h.totalDb < 0);
            }
            EXPECT_TRUE(std::isinf(noise.oasplDb));
        }
}

// Verifies against theory: spherical spreading in the far field, 6.02 dB
// per doubling of the distance, for both parts, static and in flight.
TEST(TonalNoise, FarFieldFallsAsOneOverDistance) {
    for (double speed : {0.0, 60.0})
        for (double angle : {30.0, 60.0, 90.0, 120.0, 150.0}) {
            const RotorNoiseInput rotor = HoverRotor(2000, speed);
            const ObserverNoise near = TonalNoise(rotor, {25, angle}, 3);
            const ObserverNoise far = TonalNoise(rotor, {50, angle}, 3);
            for (int m = 0; m < 3; ++m) {
                const double doubling = 20 * std::log10(2.0);
                EXPECT_NEAR(near.harmonics[m].loadingDb - far.harmonics[m].loadingDb, doubling,
                            0.1);
                EXPECT_NEAR(near.harmonics[m].thicknessDb - far.harmonics[m].thicknessDb, doubling,
                            0.1);
            }
        }
}

// Verifies against theory: in the plane of rotation only the torque radiates
// in hover, p ~ Omega Q J_mB(mB M r/R) / Omega ~ Omega^2 J_mB(mB M x) for
// loads growing as Omega^2; for loads concentrated at one radius the level
// rises with the tip Mach number exactly so, and faster than Omega^2 alone.
TEST(TonalNoise, LevelRisesWithTipMachAsBesselSays) {
    auto ring = [](double rpm) {
        RotorNoiseInput rotor = HoverRotor(rpm);
        const double scale = std::pow(rpm / 2000.0, 2);
        rotor.stations = {
            {0.79, 0, 0, 0.1, 0}, {0.8, 0, 2000 * scale, 0.1, 0}, {0.81, 0, 0, 0.1, 0}};
        return rotor;
    };
    double previous = -1e9;
    for (double rpm : {1200.0, 2000.0, 2800.0, 3600.0}) {
        const double level = TonalNoise(ring(rpm), {40, 90}, 1).harmonics[0].loadingDb;
        const double omega = rpm * 2 * kPi / 60;
        const double expected =
            TonalNoise(ring(2000), {40, 90}, 1).harmonics[0].loadingDb +
            20 * std::log10(std::pow(rpm / 2000.0, 2) * BesselJ(2, 2 * omega * 0.8 / kC0) /
                            BesselJ(2, 2 * (2000 * 2 * kPi / 60) * 0.8 / kC0));
        EXPECT_NEAR(level, expected, 0.01) << rpm << " rpm";
        EXPECT_GT(level, previous);
        previous = level;
    }
    // The whole rotor's tones and thickness noise rise too.
    double loud = -1e9;
    for (double rpm : {1200.0, 2000.0, 2800.0, 3600.0}) {
        const ObserverNoise noise = TonalNoise(HoverRotor(rpm), {40, 100}, 5);
        EXPECT_GT(noise.oasplDb, loud + 6) << rpm << " rpm";
        EXPECT_GT(noise.harmonics[0].thicknessDb, -50);
        loud = noise.oasplDb;
    }
}

// A published case: the engineering form of Gutin's formula printed by
// Hicks and Hubbard, "Comparison of sound emission from two-blade,
// four-blade, and seven-blade propellers", NACA TN 1354 (1947), in US units,
//   p_rms = 169.3 m B R M_t / (S A) (0.76 P_h / M_t^2 - T cos theta) J_mB(0.8 M_t m B sin theta)
// (dyn/cm^2; R, S in ft, A the disk area in ft^2, P_h in hp, T in lb), the
// loads acting at 0.8 R. Its two rounded constants (0.76 holds c0 = 1128
// ft/s) give a tolerance of 0.1 dB.
TEST(TonalNoise, MatchesTheEngineeringFormOfGutinsFormula) {
    const double ft = 0.3048, lb = 4.44822, hp = 745.7;
    const double radiusFt = 5.0, rpm = 1800, thrustLb = 900, powerHp = 160;
    const double c0 = 1128 * ft;
    RotorNoiseInput rotor;
    rotor.blades = 2;
    rotor.omega = rpm * 2 * kPi / 60;
    rotor.soundSpeed = c0;
    const double R = radiusFt * ft, re = 0.8 * R, width = 0.01 * R;
    const double thrust = thrustLb * lb, torque = powerHp * hp / rotor.omega;
    // Loads concentrated at 0.8 R: a hat whose trapezoid integral is T (Q).
    rotor.stations = {{re - width, 0, 0, 0, 0},
                      {re, thrust / width, torque / width, 0, 0},
                      {re + width, 0, 0, 0, 0}};
    const double machTip = rotor.omega * R / c0;
    const double areaFt2 = kPi * radiusFt * radiusFt, distanceFt = 100;
    for (double angle : {45.0, 90.0, 110.0, 135.0})
        for (int m = 1; m <= 3; ++m) {
            const int n = m * rotor.blades;
            const double theta = angle * kPi / 180;
            const double dynPerCm2 =
                169.3 * n * radiusFt * machTip / (distanceFt * areaFt2) *
                std::fabs(0.76 * powerHp / (machTip * machTip) - thrustLb * std::cos(theta)) *
                std::fabs(BesselJ(n, 0.8 * machTip * n * std::sin(theta)));
            const double published = SoundPressureLevel(dynPerCm2 * 0.1);
            const ObserverNoise noise = TonalNoise(rotor, {distanceFt * ft, angle}, 3);
            EXPECT_NEAR(noise.harmonics[m - 1].loadingDb, published, 0.1)
                << "harmonic " << m << " at " << angle << " deg";
        }
}

// Verifies against theory: in forward flight the far field of B point
// forces rotating at 0.8 R, summed over the azimuth with the exact Green's
// function of the convected wave equation (the air streaming past at
// M_x from ahead, G = e^(i k (sigma + M_x X)/beta^2) / (4 pi sigma), sigma =
// sqrt(X^2 + beta^2 (Y^2 + Z^2))), its source gradient by central
// differences. This checks the Doppler and convection factors of
// Garrick & Watkins' form independently of its Bessel-function reduction.
TEST(TonalNoise, FlightLoadingMatchesDirectSumOfRotatingForces) {
    const double M = 0.3;
    RotorNoiseInput rotor = HoverRotor(2000, M * kC0);
    const double r0 = 0.8, width = 0.01, thrust = 800, torque = 120;
    rotor.stations = {{r0 - width, 0, 0, 0, 0},
                      {r0, thrust / width, torque / width, 0, 0},
                      {r0 + width, 0, 0, 0, 0}};
    const double beta2 = 1 - M * M;
    const double distance = 400;
    for (double angle : {40.0, 75.0, 90.0, 105.0, 140.0})
        for (int m = 1; m <= 2; ++m) {
            const int n = m * rotor.blades;
            const double k = n * rotor.omega / kC0;
            const double theta = angle * kPi / 180;
            const double ox = distance * std::cos(theta), oy = distance * std::sin(theta);
            auto green = [&](double sx, double sy, double sz) {
                const double X = ox - sx, Y = oy - sy, Z = -sz;
                const double sigma = std::sqrt(X * X + beta2 * (Y * Y + Z * Z));
                return std::exp(std::complex<double>(0, k * (sigma + M * X) / beta2)) /
                       (4 * kPi * sigma);
            };
            // The forces on the air at azimuth phi: -T/B along the axis and
            // +Q/(B r0) in the direction of rotation; their Fourier
            // coefficient at n Omega carries B/(2 pi) e^(i n phi).
            const int steps = 720;
            const double h = 1e-4;
            std::complex<double> p = 0;
            for (int j = 0; j < steps; ++j) {
                const double phi = 2 * kPi * j / steps;
                const double sy = r0 * std::cos(phi), sz = r0 * std::sin(phi);
                const auto dGdx = (green(h, sy, sz) - green(-h, sy, sz)) / (2 * h);
                const double ty = -std::sin(phi), tz = std::cos(phi);
                const auto dGdt =
                    (green(0, sy + h * ty, sz + h * tz) - green(0, sy - h * ty, sz - h * tz)) /
                    (2 * h);
                // p = int f_i dG/dy_i (the wave equation's source -div f).
                const auto source = -thrust * dGdx + torque / r0 * dGdt;
                p += source * std::exp(std::complex<double>(0, n * phi)) / (2 * kPi) *
                     (2 * kPi / steps);
            }
            const double direct = SoundPressureLevel(std::sqrt(2.0) * std::abs(p));
            const ObserverNoise noise = TonalNoise(rotor, {distance, angle}, 2);
            EXPECT_NEAR(noise.harmonics[m - 1].loadingDb, direct, 0.05)
                << "harmonic " << m << " at " << angle << " deg";
        }
}

// Verifies against theory: the chordwise thickness spectrum of the NACA
// 4-digit section: its area over chord times thickness at k = 0, and for a
// chord short against the wavelength the thickness noise of the compact
// source, rho0 (mB Omega)^2 B A / (2 sqrt2 pi s) |int J_mB dr| in hover.
TEST(TonalNoise, ThicknessOfACompactChord) {
    // int_0^1 2 y_t(x) dx for t = 1 (the polynomial's integral).
    const double area = 10 * (0.2969 * 2.0 / 3 - 0.1260 / 2 - 0.3516 / 3 + 0.2843 / 4 - 0.1036 / 5);
    EXPECT_NEAR(ThicknessSpectrum(0).real(), area, 1e-5);
    EXPECT_NEAR(ThicknessSpectrum(0).imag(), 0, 1e-12);
    // Against a direct sum on a fine grid of x (midpoints, the nose's square
    // root resolved by 200000 cells), across the wavenumbers of the rules.
    for (double k : {0.5, 4.0, 15.0, 40.0, 120.0}) {
        std::complex<double> fine = 0;
        const int cells = 200000;
        for (int i = 0; i < cells; ++i) {
            const double x = (i + 0.5) / cells;
            const double h = 10 * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x +
                                   0.2843 * x * x * x - 0.1036 * x * x * x * x);
            fine += h * std::exp(std::complex<double>(0, k * (x - 0.5))) / double(cells);
        }
        EXPECT_NEAR(std::abs(ThicknessSpectrum(k) - fine), 0, 2e-4 * std::abs(fine) + 1e-6)
            << "k = " << k;
    }
    RotorNoiseInput rotor = HoverRotor(2000);
    for (NoiseStation& s : rotor.stations) {
        s.chord = 0.002;
        s.thickness = 0.002;
    }
    const ObserverNoise noise = TonalNoise(rotor, {30, 80}, 2);
    for (int m = 1; m <= 2; ++m) {
        const int n = m * rotor.blades;
        double sum = 0;
        const auto& s = rotor.stations;
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            const double r = 0.5 * (s[i].r + s[i + 1].r);
            sum += BesselJ(n, n * rotor.omega * r * std::sin(80 * kPi / 180) / kC0) *
                   (s[i + 1].r - s[i].r);
        }
        const double w = n * rotor.omega;
        const double compact = kRho * w * w * 2 * area * 0.002 * 0.002 /
                               (2 * std::sqrt(2.0) * kPi * 30) * std::fabs(sum);
        EXPECT_NEAR(noise.harmonics[m - 1].thicknessDb, SoundPressureLevel(compact), 0.05);
    }
}

// Verifies against the published table of IEC 61672-1 (Table 3): the
// A-weighting at octave frequencies, to its 0.1 dB rounding.
TEST(SoundLevel, AWeightingAndLevels) {
    const struct {
        double f, a;  // band number n, dB
    } table[] = {{-15, -39.4}, {-12, -26.2}, {-9, -16.1}, {-6, -8.6}, {-3, -3.2},
                 {0, 0.0},     {3, 1.2},     {6, 1.0},    {9, -1.1}};
    // The table's nominal frequencies stand for the exact 1000 * 10^(n/10) Hz.
    for (const auto& row : table) {
        const double f = 1000 * std::pow(10.0, row.f / 10);
        EXPECT_NEAR(AWeighting(f), row.a, 0.05) << f << " Hz";
    }
    EXPECT_NEAR(SoundPressureLevel(1.0), 93.98, 0.01);
    EXPECT_NEAR(EnergySum({90, 90}), 93.01, 0.01);
    EXPECT_TRUE(std::isinf(SoundPressureLevel(0)));
}

// The overall levels are the energy sums of the tones, A-weighted by their
// frequencies; the frequency is m B Omega / (2 pi).
TEST(TonalNoise, OverallLevelsSumTheTones) {
    const ObserverNoise noise = TonalNoise(HoverRotor(2400), {20, 110}, 10);
    ASSERT_EQ(noise.harmonics.size(), 10u);
    std::vector<double> levels, weighted;
    for (const HarmonicNoise& h : noise.harmonics) {
        EXPECT_NEAR(h.frequency, h.harmonic * 2 * 2400 / 60.0, 1e-9);
        EXPECT_LE(h.totalPa, h.loadingPa + h.thicknessPa + 1e-15);
        levels.push_back(h.totalDb);
        weighted.push_back(h.totalDb + AWeighting(h.frequency));
    }
    EXPECT_DOUBLE_EQ(noise.oasplDb, EnergySum(levels));
    EXPECT_DOUBLE_EQ(noise.oasplDbA, EnergySum(weighted));
    EXPECT_LT(noise.oasplDbA, noise.oasplDb);  // 80 Hz: the A-weighting takes ~22 dB
}

// Every rule of the method's range, with the field and value named.
TEST(NoiseChecks, NameFieldValueAndRule) {
    const struct {
        Observer observer;
        bool error;
        const char* text;
    } cases[] = {
        {{-5, 90}, true, "noise.observers[1].distance = -5 m: must be a positive distance"},
        {{0.4, 90}, true, "distance = 0.4 m: lies inside the propeller disk (radius 0.5 m)"},
        {{0.8, 90},
         false,
         "warning: noise.observers[1].distance = 0.8 m: closer than one diameter"},
        {{10, 190}, true, "noise.observers[1].angle = 190 deg: must lie from 0 deg"},
    };
    for (const auto& c : cases) {
        const auto found = CheckNoiseObserver(c.observer, 1.0, "noise.observers[1]");
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].error, c.error);
        EXPECT_NE(FindingText(found[0]).find(c.text), std::string::npos) << FindingText(found[0]);
    }
    EXPECT_TRUE(CheckNoiseObserver({10, 0}, 1.0, "o").empty());
    EXPECT_TRUE(CheckNoiseObserver({0.3, 45}, 0.0, "o").empty());  // diameter not known yet
    for (double bad : {0.0, -1.0, 2.5, 101.0})
        EXPECT_EQ(CheckNoiseHarmonics(bad, "noise.harmonics").size(), 1u) << bad;
    EXPECT_TRUE(CheckNoiseHarmonics(10, "noise.harmonics").empty());

    RotorNoiseInput rotor = HoverRotor(7000);  // tip Mach 2.15
    auto found = CheckNoiseRotor(rotor, "point 1");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0].error);
    EXPECT_NE(found[0].rule.find("supersonic"), std::string::npos);
    rotor = HoverRotor(2000, 400);
    found = CheckNoiseRotor(rotor, "point 2");
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(found[0].error);
    rotor.omega = 0;
    EXPECT_TRUE(CheckNoiseRotor(rotor, "point 3").at(0).error);
}

}  // namespace
