#include "cli/drive_template.h"

const std::string& DriveProjectTemplate() {
    static const std::string text =
        R"drive(# skarvel project file of an electric drive: one arm of a multirotor, its
# motor, speed controller and 4-cell battery turning a fixed-pitch blade.
# Every field is described in docs/PROJECT_FILE.md and docs/DRIVE.md.
# Check it with `skarvel check FILE`; run it with `skarvel drive FILE`.

[propeller]
title = "Multirotor arm, 10 in two-blade"
designer = ""
project = "multirotor_drive"
polar_database = "data/naca4_polars.bin"   # relative to the installation root
diameter = "10 in"
hub_ratio = 0.15
min_thickness = "0.3 mm"
activity_factor = 100
blades = 2
resolution = "normal"

# The fixed-pitch blade: its twist sets its own blade angle at 0.75 R
# (here 10.8 deg, a pitch of 0.45 diameters).
[performance]
geometry = "given"
blade = [   # r/R, chord/diameter, camber (of the chord), thickness/chord, twist (deg)
  { r_R = 0.15, chord_D = 0.080, camber = 0.020, t_c = 0.25,  twist = 43.7 },
  { r_R = 0.3,  chord_D = 0.110, camber = 0.040, t_c = 0.14,  twist = 25.5 },
  { r_R = 0.45, chord_D = 0.115, camber = 0.045, t_c = 0.11,  twist = 17.7 },
  { r_R = 0.6,  chord_D = 0.105, camber = 0.045, t_c = 0.095, twist = 13.4 },
  { r_R = 0.75, chord_D = 0.090, camber = 0.040, t_c = 0.085, twist = 10.8 },
  { r_R = 0.9,  chord_D = 0.070, camber = 0.035, t_c = 0.080, twist = 9.05 },
  { r_R = 1.0,  chord_D = 0.050, camber = 0.030, t_c = 0.080, twist = 8.1 },
]

# The brushless motor: V = I R + Omega/Kv, Q = (I - I0)/Kv (Kv in rad/s per V).
[motor]
name = "920 rpm/V outrunner (illustrative)"
kv = "920 rpm/V"
resistance = "0.12 ohm"         # winding resistance, terminal to terminal
no_load_current = "0.6 A"       # measured at no_load_voltage ...
no_load_voltage = "10 V"        # ... (leave both out for a constant I0)
no_load_current_exponent = 0.5  # I0 grows as (speed / speed at no_load_voltage)^0.5
max_current = "18 A"            # limits: a warning when exceeded
max_power = "270 W"

# The speed controller: throttle (duty) d gives the motor d times the bus
# voltage; its losses as a series resistance or an efficiency (not both).
[controller]
resistance = "0.006 ohm"        # or efficiency = "95 %"

# The battery: cells in series (and parallel strings), the open-circuit
# voltage of a cell against its charge (lipo, li-ion or your own table).
[battery]
chemistry = "lipo"              # "lipo", "li-ion", or "table" with the rows below
cells = 4
parallel = 1
capacity = "5000 mAh"           # the pack's
cell_resistance = "0.004 ohm"   # internal resistance of one cell
# chemistry = "table"
# table = [[0.0, 3.30], [0.1, 3.60], [0.5, 3.80], [0.9, 4.05], [1.0, 4.20]]   # charge, V

# The drive's points: a throttle, or a thrust, power or torque to hold; no
# rpm: the RPM is found at the blade's own angle (blade_angle sets another).
[drive]
reserve = "20 %"                # flights end with this charge left

[[drive.point]]
name = "hover"
speed = "0 m/s"
altitude = "0 m"
thrust = "7.4 N"                # a 3 kg quadcopter: a quarter of its weight
flight_time = true              # from a full battery to the reserve

[[drive.point]]
name = "climb"
speed = "4 m/s"                 # vertical climb: the arm's axial inflow
altitude = "0 m"
throttle = 0.8

[[drive.point]]
name = "full throttle"
speed = "0 m/s"
throttle = 1.0
charge = "50 %"                 # with the battery half used

# A map of the drive: points at each throttle and `steps` speeds from the
# first to the second, each RPM found (thrust, power, current against speed).
# [drive.sweep]
# speeds = ["0 m/s", "12 m/s"]
# steps = 7
# throttles = [1.0, 0.7, 0.4]
)drive";
    return text;
}
