// A blade as the analysis takes it, and the conventions by which the
// exporters turn it into a solid.
//
// Frame of the exported coordinates (metres here; the files are written in
// the conventions' unit): z along the propeller axis,
// positive forward (the direction of thrust, into the oncoming air); x along
// the pitch-change axis of the first blade; y completes the right-handed
// frame. Every section lies in a plane x = r.
//
// The pitch-change axis is a straight line through the same chord fraction
// of every section on its chord line (the stacking point; a quarter of the
// chord from the leading edge unless chosen otherwise). The blade angle of
// a section is the angle between its chord line and the plane of rotation,
// the leading edge forward of the trailing edge for positive angles; the
// blade angle of the blade is that of its section at 0.75 R.
//
// Sense of rotation: a right-hand propeller turns clockwise seen from
// behind (looking forward along +z), so its first blade moves towards +y,
// where its leading edge lies; a left-hand propeller is its mirror image in
// the plane y = 0.
#pragma once

#include <optional>
#include <vector>

#include "design/base/job_records.h"
#include "export/length_unit.h"

struct BladeGeometry {
    double diameter = 0;  // m
    double hubRatio = 0;  // hub diameter / tip diameter
    int bladeCount = 0;
    // From hub to tip, r/R strictly increasing: r/R, chord/D, maximum camber
    // (fraction of the chord), t/c and twist (degrees).
    std::vector<Propeller_geom> stations;
};

enum class RotationSense { RightHand, LeftHand };

struct ExportConventions {
    // Chord fraction, from the leading edge, of the point of every section
    // that lies on the pitch-change axis.
    double stackingPoint = 0.25;
    RotationSense rotation = RotationSense::RightHand;
    // The blade angle at 0.75 R in degrees; unset: the geometry's twist
    // there. Setting it turns the whole blade about its pitch-change axis.
    std::optional<double> bladeAngle75;
    // Chord intervals per side of a section (cosine spacing from the
    // leading edge).
    int chordIntervals = 60;
    // Largest radial distance between two sections of the surface, as a
    // fraction of the tip radius.
    double radialStep = 0.01;
    // The unit of the written coordinates.
    LengthUnit unit = LengthUnit::Millimetre;
    // The rotor's hub, a cylinder of the hub ratio's diameter on the axis:
    // the diameter of a shaft bore along the axis (m; 0: a solid hub) and
    // the hub's length (m; unset: the blade roots' axial extent with a
    // margin of a tenth of the hub radius on either side).
    double hubBore = 0;
    std::optional<double> hubLength;
};
