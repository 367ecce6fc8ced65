// The chordwise spectrum of the section's thickness, which makes the
// thickness noise of a chord that is not small against the wavelength.
#pragma once

#include <complex>

// Psi_V(k) = integral over the chord of H(u) e^(i k u) du (Hanson 1980,
// below), u the chordwise position in chords from mid-chord, positive
// towards the trailing edge, and H the thickness over the largest
// thickness of the NACA 4-digit section (export/section_shape.h); k is the
// chordwise wavenumber k_x in radians per chord. Psi_V(0) is the section's
// area over chord times thickness (0.681 for this section).
std::complex<double> ThicknessSpectrum(double k);
