// Rotational stall delay: how a rotating blade section's lift and drag past
// stall exceed those of the same section in a wind tunnel.
//
// On a rotating blade the boundary layer of a stalled section is pumped
// outwards and thinned by the centrifugal and Coriolis forces, so the
// section keeps more of its attached-flow lift than its two-dimensional
// polar shows. The effect grows with the chord over the local radius and
// matters where sections work far past stall: the inner half of a propeller
// without forward speed.
//
// Lift, Snel, Houwink and Bosschers (1994):
//   CL_3D = CL_2D + a (c/r)^2 (CL_lin - CL_2D),   a = 3,
// CL_lin = dCL/dalpha (alpha - alpha_0) the lift of the attached section,
// applied where CL_lin > CL_2D on the side of positive lift; a (c/r)^2 is
// capped at 1, so that the lift never exceeds CL_lin.
// Drag, Eggers, Digumarthi and Chaney (2003): the added force is taken as
// a pressure force nearly normal to the chord,
//   dCD = dCL (sin alpha - 0.12 cos alpha) / (cos alpha + 0.12 sin alpha),
// taken as 0 where the formula turns negative (small alpha, where dCL is
// small too): the correction never lowers a section's drag.
#pragma once

struct SectionIncrement {
    float lift = 0;  // added to CL
    float drag = 0;  // added to CD
};

// The increments of a section of chord c at radius r (chordByRadius = c/r)
// at the angle of attack alpha [rad], whose polar gives the lift cl2d there,
// the zero-lift angle alphaZeroLift [rad] and the attached-flow lift slope
// liftSlope [1/rad]. Example:
//   SectionIncrement d = RotationalStallDelay(0.3f, 0.35f, -0.04f, 5.6f, 0.9f);
//   // d.lift = 0.27 * (5.6 * 0.39 - 0.9) = 0.347, d.drag = 0.081
SectionIncrement RotationalStallDelay(float chordByRadius, float alpha, float alphaZeroLift,
                                      float liftSlope, float cl2d);
