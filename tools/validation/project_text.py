"""The project text of one performance job: a measured blade geometry
analysed at a fixed blade angle at a list of (J, RPM) points.

The points go into the standard-atmosphere table (sea level, ISA) with the
speed given as an advance ratio (speed unit "J") and the load as the blade
angle at 75 % radius (load unit "BETA_75"): the analysis then runs each
point at the geometry's own blade angles, shifted by the load minus the
geometry's angle at 75 % radius. A table holds at most 30 points."""

MAX_POINTS = 30

SPEED_UNIT_J = 5          # position of "J" in the speed unit list
LOAD_UNIT_BETA75 = 8      # position of "BETA_75" in the load unit list


def _basic_data(title, polar_path, diameter, blades, hub_ratio, activity_factor,
                resolution):
    return ("atmosphere <0>\ntitle <%s>\ndesigner <validation>\nproject <validation>\n"
            "polar database <%s>\nhub ratio <%.4f>\ntip diameter <%.6f>\n"
            "minimum thickness <0.0005>\nactivity factor <%.7g>\nblades <%d>\n"
            "resolution <%d>\ndiameter unit <1>\nthickness unit <1>\n<tqbfendrecord>\n"
            % (title, polar_path, hub_ratio, diameter, activity_factor, blades, resolution))


def reference_angle(stations):
    """The geometry's blade angle at r/R 0.75, interpolated as the deck
    writer does (first pair with r_j < 0.75 <= r_j+1)."""
    for (r0, _, _, _, b0), (r1, _, _, _, b1) in zip(stations, stations[1:]):
        if r0 < 0.75 <= r1:
            return b0 + (b1 - b0) / (r1 - r0) * (0.75 - r0)
    raise ValueError("the geometry has no stations around r/R 0.75")


def project_text(title, polar_path, diameter, blades, activity_factor, stations, points,
                 blade_angle, resolution=2):
    """stations: (r/R, chord/D, camber, t/c, twist deg); points: (J, RPM);
    blade_angle: the load, the blade angle at 75 % radius in degrees."""
    if len(points) > MAX_POINTS or len(stations) > 30:
        raise ValueError("a project table holds at most 30 records")
    basic = _basic_data(title[:29], polar_path, diameter, blades, stations[0][0],
                        activity_factor, resolution)
    geometry = "".join("<%.6g %.6g %.6g %.6g %.6g 0>\n" % s for s in stations)
    rows = "".join("<%.6f %d 0 0 %.4f 1>\n" % (j, rpm, blade_angle) for j, rpm in points)
    units = ("speed <%d> load <%d> temperature <0> altitude <1> rpm <0>\n<tqbfendrecord>\n"
             % (SPEED_UNIT_J, LOAD_UNIT_BETA75))
    no_gas_points = "<tqbfendrecord>\nunits <0> <0> <0> <0> <0> <0>\n<tqbfendrecord>\n"
    no_map = ("<3000 10 20 2 0.02 0.10 2 0 0>\n<0> <0> <0> <0> <0> report mode <1>\n")
    return ("project version <v0.2.2 (Beta)>\n"
            + basic + "radial design data\n<tqbfendrecord>\n"
            + "design points\n<tqbfendrecord>\n" + units
            + "design points, gas\n" + no_gas_points
            + basic + "blade geometry\n" + geometry + "<tqbfendrecord>\n"
            + "performance points\n" + rows + "<tqbfendrecord>\n" + units
            + "performance points, gas\n" + no_gas_points
            + "maps\n" + no_map + no_map)
