#!/usr/bin/env python3
"""Every section of the blade in a design's JSON is of positive t/c and at
least as thick as the minimum, and the JSON names the expected number of
limits the blade does not keep.

    blade_thickness_check.py RESULT.json MIN_THICKNESS_M WARNINGS
"""

import json
import sys

blade = json.load(open(sys.argv[1]))["geometry"]
diameter, least = blade["diameter_m"], float(sys.argv[2])
# The JSON's figures are rounded; 0.1 % covers that.
thin = [(s["r_R"], s["t_c"], s["chord_D"] * diameter * s["t_c"]) for s in blade["stations"]
        if not (s["t_c"] > 0 and s["chord_D"] * diameter * s["t_c"] >= least * 0.999)]
assert not thin, "sections thinner than %g m (r/R, t/c, thickness): %s" % (least, thin)
assert len(blade["warnings"]) == int(sys.argv[3]), blade["warnings"]
