#include "tools/cli/project_templates.h"

#include "tools/cli/drive_template.h"

namespace {

constexpr const char* kHead =
    R"(# skarvel project file. Every field is described in docs/PROJECT_FILE.md.
# Values with units are text: a number, a blank and the unit ("0.5 m").
# Check it with `skarvel check FILE`; run it with `skarvel JOB FILE`.

[propeller]
title = "UAV propeller"
designer = ""
project = "uav"
polar_database = "data/naca4_polars.bin"   # relative to the installation root
diameter = "0.5 m"              # tip diameter: m, cm, mm, in, ft
hub_ratio = 0.2                 # hub diameter / tip diameter, between 0 and 0.5
min_thickness = "1.5 mm"        # thinnest blade section allowed
activity_factor = 100           # blade area measure, at least 20
blades = 2
resolution = "normal"           # coarse, normal or fine
)";

constexpr const char* kDesign = R"(
# The design job (skarvel design FILE) makes one blade per design point and
# ranks them over all points.
[design]
atmosphere = "standard"         # "standard" atmosphere, or "gas" for given gas properties
# Optional radial design table; without it the default distributions are used.
# radial = [
#   { r_R = 0.2, t_D = 0.026, cl = 0.20 },   # r/R, thickness/diameter, design lift coefficient
#   { r_R = 0.6, t_D = 0.009, cl = 0.45 },   # (axial_inflow and loading default to 0:
#   { r_R = 1.0, t_D = 0.003, cl = 0.30 },   #  loading 0 takes the optimum loading)
# ]

[[design.point]]
name = "cruise"
speed = "20 m/s"                # kn, mph, km/h, m/s, ft/s
rpm = 6000                      # or "100 rps"; or give advance_ratio instead of speed or rpm
altitude = "500 m"              # standard atmosphere: m, km, ft
isa_deviation = "0 K"           # or temperature = "15 degC"
power = "300 W"                 # the load: power, torque, thrust, ct, cp or blade_angle
weight = 1                      # a larger weight makes the point count less in the ranking

[[design.point]]
name = "climb"
speed = "14 m/s"
rpm = 6500
altitude = "100 m"
power = "350 W"
weight = 2
)";

constexpr const char* kBlade = R"(
# The performance job (skarvel performance FILE) analyses this blade.
[performance]
atmosphere = "standard"
# geometry = "design" analyses the blade the design job makes instead.
blade = [   # r/R, chord/diameter, camber (of the chord), thickness/chord, twist (deg)
  { r_R = 0.2,  chord_D = 0.058, camber = 0.020, t_c = 0.30,  twist = 44.0 },
  { r_R = 0.3,  chord_D = 0.072, camber = 0.030, t_c = 0.18,  twist = 38.5 },
  { r_R = 0.45, chord_D = 0.080, camber = 0.035, t_c = 0.12,  twist = 30.5 },
  { r_R = 0.6,  chord_D = 0.079, camber = 0.033, t_c = 0.095, twist = 24.5 },
  { r_R = 0.75, chord_D = 0.072, camber = 0.028, t_c = 0.080, twist = 20.0 },
  { r_R = 0.9,  chord_D = 0.058, camber = 0.023, t_c = 0.070, twist = 17.0 },
  { r_R = 1.0,  chord_D = 0.044, camber = 0.020, t_c = 0.062, twist = 15.5 },
]
)";

constexpr const char* kPerformancePoints = R"(
[[performance.point]]
name = "climb"
speed = "14 m/s"
rpm = 6500
altitude = "100 m"
power = "350 W"                 # every point of a table gives the same kind of load;
                                # the blade angle is found that absorbs this power

[[performance.point]]
name = "cruise"
speed = "20 m/s"
rpm = 6000
altitude = "500 m"
power = "300 W"

[[performance.point]]
name = "dash"
speed = "26 m/s"
rpm = 6000
altitude = "500 m"
power = "250 W"
)";

constexpr const char* kHoverPoints = R"(
# Static thrust: no forward speed. The figure of merit rates the hover.
[[performance.point]]
name = "hover"
speed = "0 m/s"
rpm = 6000
altitude = "0 m"
thrust = "15 N"

[[performance.point]]
name = "take-off"
speed = "0 m/s"
rpm = 7000
altitude = "0 m"
thrust = "20 N"
)";

constexpr const char* kMaps = R"(
# Performance maps (skarvel map-rpm FILE, skarvel map-speed FILE): a grid of
# advance ratios by loads; a map's load is ct, cp or blade_angle.
[map.constant_rpm]
rpm = 6000
speed = ["5 m/s", "30 m/s"]     # from, to
advance_ratios = 11
ct = [0.02, 0.12]               # from, to
loads = 6
altitude = "0 m"
isa_deviation = "0 K"
report = "full"                 # full (radial distributions too) or reduced

[map.constant_speed]
speed = "20 m/s"
rpm = [4000, 8000]              # from, to
advance_ratios = 9
blade_angle = ["15 deg", "30 deg"]
loads = 4
altitude = "0 m"
report = "full"
)";

}  // namespace

const std::vector<std::string>& ProjectTemplateKinds() {
    static const std::vector<std::string> kinds = {"design", "performance", "map", "hover",
                                                   "drive"};
    return kinds;
}

std::string ProjectTemplate(const std::string& kind) {
    if (kind == "design") return std::string(kHead) + kDesign;
    if (kind == "performance") return std::string(kHead) + kBlade + kPerformancePoints;
    if (kind == "map") return std::string(kHead) + kBlade + kMaps;
    if (kind == "hover") return std::string(kHead) + kBlade + kHoverPoints;
    if (kind == "drive") return DriveProjectTemplate();
    return "";
}
