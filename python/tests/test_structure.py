import json
import os
import subprocess

import pytest

import skarvel
from conftest import EXAMPLES, ROOT, example


def test_structure_gives_the_drivers_structure_entries(tmp_path, driver):
    toml = tmp_path / "ga.toml"
    subprocess.run([driver, "--root", ROOT, "convert", os.path.join(EXAMPLES, "ga_performance.prj"),
                    str(toml)], check=True, stdout=subprocess.DEVNULL)
    toml.write_text(toml.read_text() + '\n[structure]\nmaterial = "Al7075-T6"\nnozzle = "0.6 mm"\n')
    subprocess.run([driver, "--root", ROOT, "structure", str(toml)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(tmp_path / "ga.per.json") as f:
        written = json.load(f)
    s = skarvel.structure(example("ga_performance.prj"), "Al7075-T6", nozzle=0.6e-3)
    assert s["structure"] == written["structure"]
    assert s["points"] == [p["structure"] for p in written["points"]]
    point = s["points"][0]
    assert point["safety_factor_min"] > 1 and point["frequencies_Hz"]["flap"] > 0
    assert s["structure"]["mass_g"] > 0


@pytest.mark.parametrize("arguments,words", [
    ({"material": "balsa"}, 'structure.material = "balsa": unknown material'),
    ({"material": None, "density": 1200, "strength": "40 MPa"},
     "structure.youngs_modulus = : missing"),
    ({"material": "PLA", "strength": -4e7}, 'structure.strength = "-40000000.0 Pa": must be positive'),
    ({"material": "PLA", "safety_factor": 0.5}, "structure.safety_factor = 0.5: must be a number"),
])
def test_wrong_structure_settings_raise_an_error_naming_field_value_and_rule(arguments, words):
    with pytest.raises(skarvel.ProjectError) as raised:
        skarvel.structure(example("ga_performance.prj"), **arguments)
    assert words in str(raised.value)
