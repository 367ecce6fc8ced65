#include "cli/project_templates.h"

#include "cli/drive_template.h"

namespace {

// The head of every template: what the file is, then the basic data of a
// propeller of `title`, `diameter`, `hubRatio` and `minThickness`.
std::string Head(const std::string& title, const std::string& project, const std::string& diameter,
                 const std::string& hubRatio, const std::string& minThickness) {
    auto field = [](const std::string& assignment, const char* comment) {
        return assignment + std::string(assignment.size() < 32 ? 32 - assignment.size() : 1, ' ') +
               "# " + comment + "\n";
    };
    return "# skarvel project file. Every field is described in docs/PROJECT_FILE.md.\n"
           "# Values with units are text: a number, a blank and the unit (\"0.5 m\").\n"
           "# Check it with `skarvel check FILE`; run it with `skarvel JOB FILE`.\n\n"
           "[propeller]\ntitle = \"" +
           title + "\"\ndesigner = \"\"\nproject = \"" + project +
           "\"\npolar_database = \"data/naca4_polars.bin\"   # relative to the installation "
           "root\n" +
           field("diameter = \"" + diameter + "\"", "tip diameter: m, cm, mm, in, ft") +
           field("hub_ratio = " + hubRatio, "hub diameter / tip diameter, between 0 and 0.5") +
           field("min_thickness = \"" + minThickness + "\"", "thinnest blade section allowed") +
           field("activity_factor = 100", "blade area measure, at least 20") + "blades = 2\n" +
           field("resolution = \"normal\"", "coarse, normal or fine");
}

std::string UavHead() { return Head("UAV propeller", "uav", "0.5 m", "0.2", "1.5 mm"); }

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
power = "1200 W"                # every point of a table gives the same kind of load;
                                # the blade angle is found that absorbs this power

[[performance.point]]
name = "cruise"
speed = "20 m/s"
rpm = 6000
altitude = "500 m"
power = "900 W"

[[performance.point]]
name = "dash"
speed = "26 m/s"
rpm = 6000
altitude = "500 m"
power = "900 W"
)";

// A rotor for hover: designed for a static point and a forward-flight
// point, its radial table keeping the root thick and lightly loaded, and
// the designed blade analysed at static points.
constexpr const char* kHover = R"(
# The design job (skarvel design FILE): one blade per design point, ranked
# over both; a static point (speed 0) is rated by its figure of merit.
[design]
atmosphere = "standard"
radial = [   # r/R, thickness/diameter, design lift coefficient
  { r_R = 0.12, t_D = 0.030, cl = 0.30 },
  { r_R = 0.25, t_D = 0.018, cl = 0.50 },
  { r_R = 0.4,  t_D = 0.012, cl = 0.60 },
  { r_R = 0.55, t_D = 0.009, cl = 0.60 },
  { r_R = 0.7,  t_D = 0.007, cl = 0.60 },
  { r_R = 0.85, t_D = 0.0055, cl = 0.55 },
  { r_R = 0.97, t_D = 0.004, cl = 0.45 },
]

[[design.point]]
name = "hover"
speed = "0 m/s"                 # static thrust: no forward speed
rpm = 6000
altitude = "0 m"
thrust = "15 N"                 # a quarter of a 6 kg aircraft's weight

[[design.point]]
name = "forward flight"
speed = "12 m/s"
rpm = 6500
altitude = "0 m"
thrust = "10 N"
weight = 2                      # a larger weight makes the point count less

# The performance job (skarvel performance FILE) analyses the designed
# blade at static points; the figure of merit rates the hover.
[performance]
atmosphere = "standard"
geometry = "design"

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
speed = ["12 m/s", "30 m/s"]    # from, to
advance_ratios = 11
ct = [0.03, 0.08]               # from, to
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
    if (kind == "design") return UavHead() + kDesign;
    if (kind == "performance") return UavHead() + kBlade + kPerformancePoints;
    if (kind == "map") return UavHead() + kBlade + kMaps;
    if (kind == "hover") return Head("Multirotor rotor", "rotor", "0.4 m", "0.12", "1 mm") + kHover;
    if (kind == "drive") return DriveProjectTemplate();
    return "";
}
