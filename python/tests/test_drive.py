"""The electric drive through Python: the same points as the driver's,
named parameters with units, the ideal drive and the faults."""

import json
import os
import shutil
import subprocess

import numpy as np
import pytest

import skarvel
from conftest import EXAMPLES

ARM = os.path.join(EXAMPLES, "multirotor_drive.toml")


def test_same_points_as_the_driver(driver, tmp_path):
    copy = tmp_path / "arm.toml"
    shutil.copyfile(ARM, copy)
    subprocess.run([driver, "drive", str(copy)], check=True, capture_output=True)
    expected = json.loads((tmp_path / "arm.drive.json").read_text())["points"]
    d = skarvel.drive(ARM)
    assert d.names == [p["name"] for p in expected]
    for name in ("rpm", "throttle", "thrust_N", "motor_current_A", "battery_voltage_V"):
        assert np.array_equal(getattr(d, name), [p[name] for p in expected]), name
    assert d.flight_time_s[0] == expected[0]["flight_time_s"]
    assert np.isnan(d.flight_time_s[1])


def test_named_parameters_ideal_drive_turns_at_kv_times_voltage():
    d = skarvel.drive(ARM, motor={"kv": "1000 rpm/V", "resistance": "0 ohm",
                                  "no_load_current": "0 A"},
                      controller={}, battery={"chemistry": "table", "cells": 4,
                                              "capacity": "5 Ah", "table": [[0, 3.7], [1, 3.7]]},
                      points=[{"name": "half", "throttle": 0.5}])
    assert d.solved[0]
    assert d.rpm[0] == 1000 * 0.5 * 4 * 3.7
    assert d.analyses[0] == 1


@pytest.mark.parametrize("kwargs, field", [
    ({"motor": {"kv": "-5 rpm/V", "resistance": "0.1 ohm", "no_load_current": "0.5 A"}},
     "motor.kv"),
    ({"battery": {"cells": 4, "capacity": "0 mAh"}}, "battery.capacity"),
    ({"points": [{"throttle": 1.5}]}, "drive.point[1].throttle"),
    ({"points": [{"thrust": "7 N", "throttle": 0.5}]}, "drive.point[1]"),
    ({"controller": {"efficiency": "120 %"}}, "controller.efficiency"),
])
def test_bad_input_names_its_field(kwargs, field):
    with pytest.raises(skarvel.ProjectError) as e:
        skarvel.drive(ARM, **kwargs)
    assert e.value.field == field


def test_a_thrust_beyond_the_drive_is_an_unsolved_point():
    d = skarvel.drive(ARM, points=[{"thrust": "60 N"}, {"thrust": "7.4 N"}])
    assert not d.solved[0] and "no RPM up to" in d.faults[0][0]
    assert np.isnan(d.rpm[0])
    assert d.solved[1]
