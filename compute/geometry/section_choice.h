// The section of every blade station for its design lift: the camber of
// least drag, the stall lift (lowering a design lift above it), the attack
// angle of the design lift and the blade angle.
#pragma once

#include <cstdint>

#include "compute/geometry/attack_angle.h"
#include "compute/geometry/station_chords.h"

class Get_Design_CLCD;

constexpr float kNoDrag = 999.0f;  // drag of a station without a section

// Stall lift coefficient of the section (*kind 1 positive, 2 negative), from
// the lift set at the given grid indices; 0 when the table has no usable
// stall.
float get_stall_cl(Get_Design_CLCD* lookup, int* station, int* reyIndex, int* cambIndex,
                   int* tcIndex, int* kind);

// Camber of least drag at the design lift coefficient. `cambdb` holds the
// *ncamb camber grid values (cambdb[i-1] is camber i, as shape_.CAMBDB).
// Writes the winning camber index, its drag coefficient (999 when no camber
// gave one) and the camber, refined between grid values.
int get_optimum_camb_DB_index(Get_Design_CLCD* lookup, int* station, int* tcIndex, int* reyIndex,
                              float* clDesign, int32_t* ncamb, float* cambdb, int* bestIndex,
                              float* cdmin, float* camber);

// Camber at the vertex of the parabola through the drag values around the
// winner *index (1-based drag[] and cambers[], the winner interior).
float interpolate_camber(float* drag, int* index, float* cambers);

// Section of every station (step 4 of a geometry pass) at the resultant
// speeds of `inflow`, the speed of sound a [m/s] and kinematic viscosity nu
// [m^2/s]: camber, stall limit, attack angle and twist into shape_. Returns
// 0, or a status; *stallMissing is set when a station had no stall limit
// (the pass then ends early).
int ComputeSections(float* cl, float* chords, float a, float nu, float* cdmin, float* camber,
                    float* stallCl, int* liftAdjusted, float* reynolds, float* mach, float* tc,
                    uint16_t* flags, const StationInflow& inflow, AttackBracket bracket,
                    bool* stallMissing);
