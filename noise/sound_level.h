// Sound pressure levels: dB re 20 uPa of a root-mean-square pressure, the
// energy sum of tones, and the A-weighting of a frequency.
#pragma once

#include <vector>

// Reference pressure of sound pressure levels in air, Pa.
constexpr double kReferencePressurePa = 20e-6;

// 20 log10(p_rms / 20 uPa); -infinity for p_rms = 0.
double SoundPressureLevel(double pRmsPa);

// 10 log10 of the sum of 10^(L/10) over `levels` (dB): the level of
// incoherent tones together; -infinity when every level is -infinity.
double EnergySum(const std::vector<double>& levels);

// The A-weighting of frequency f (Hz > 0), dB, normalised to 0 at 1 kHz.
double AWeighting(double frequencyHz);
