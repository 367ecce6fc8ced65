// The speed U that a design case (problem types 2 and 3: a prescribed thrust
// or power) takes its velocities, circulation and loading coefficients as
// fractions of.
//
//   Forward speed, U = V (J at and above kTipSpeedFormBelowJ, and every case
//   of type 1): circulation coefficients a_n of G = Gamma/(pi D V), the
//   wake's displacement velocity WBAR as a fraction of V, the wake helix's
//   advance ratio over pi LAMW = LAMBDA (1 + WBAR), and the prescribed
//   coefficient COEF = CT / (J^2 pi/8) or CP / (J^3 pi/8). Each of them grows
//   without bound as J -> 0.
//
//   Tip speed, U = Omega R = pi n D (J below kTipSpeedFormBelowJ, down to
//   hover at J = 0): the same equations multiplied through by
//   lambda = V/(Omega R). Circulation a'_n = lambda a_n (of Gamma/(pi D Omega R)), WBAR the
//   displacement velocity as a fraction of Omega R, so LAMW = LAMBDA + WBAR = (V + v_d)/(Omega R),
//   and COEF = CT / (pi^3/8) or CP / (pi^4/8) (J replaced by pi). All of them stay finite at lambda
//   = 0, where the wake is carried by its own displacement velocity. The rigid-helix system keeps
//   its form (its right-hand side is (1 - XHUB) WBAR in either form); the
//   load integrals, the pitch angles of a prescribed circulation and the
//   velocity triangle of the blade geometry take the axial velocity as
//   lambda (1 - w) and the rotational velocity as x (in place of 1 - w and
//   x / lambda). Where both forms apply they are the same equations, so the
//   design is continuous across the switch.
#pragma once

#include "compute/base/velocity_scale.h"

// The form of a case of `problemType` at the advance ratio J: the tip-speed
// form for problem types 2 and 3 below kTipSpeedFormBelowJ, else the
// forward-speed form.
VelocityScale DesignVelocityScale(int problemType, float J);

// The form of the case the common blocks hold (s123_.CODE, J = pi LAMBDA).
// pi LAMBDA < kTipSpeedFormBelowJ holds exactly where the header's J does:
// LAMBDA = J / pi rounds back to J's side of the bound for every float J.
VelocityScale CaseVelocityScale();

// The coefficient (on n and D) of a tip-speed-form loading coefficient of
// `kind` (1 thrust, 2 power): CT = COEF pi^3/8, CP = COEF pi^4/8.
float TipSpeedLoadScale(int kind);
