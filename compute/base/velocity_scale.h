// The speed U that the engine takes its velocities, circulation and load
// integrals as fractions of.
//   ForwardSpeed: U = V. The classical form; it divides by lambda = V/(Omega R)
//     and so has no limit at V = 0.
//   TipSpeed: U = Omega R = pi n D. The same equations multiplied through by
//     lambda: regular down to and at lambda = 0, where the wake is carried by
//     the induced velocities alone (static thrust, hover). Used below the
//     advance ratio kTipSpeedFormBelowJ; above it the forward-speed form
//     keeps the results of earlier versions bit for bit. Where both apply
//     they are the same equations, so a sweep or a design is continuous
//     across the switch.
// A design case takes its scale from its header (compute/lifting_line/
// design_velocity_scale.h), the analysis each advance ratio's (StationFlow,
// compute/analysis/perf_station.h).
#pragma once

enum class VelocityScale { ForwardSpeed, TipSpeed };
