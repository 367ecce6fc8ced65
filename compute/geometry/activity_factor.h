// The activity factor of a blade from its chords at the stations.
#pragma once

// Activity factor of the chords [m] at the stations for the diameter D [m]:
// chord/D at the stations, the first value at the hub and 0 at the tip,
// interpolated to the Gauss radii gaussRadii[1..NGAUSS] and integrated,
// AF = kActivityFactorScale (1 - xh)/2 sum w_f x_f^3 (c/D)(x_f). 0 with
// except_ set when the stations do not span the Gauss radii.
float ActivityFactor(float* chords, float D, float* gaussRadii);
