"""The jobs through Python against the driver, their results, their errors
and calls from several threads."""

import math
import os
import shutil
import subprocess
import threading

import numpy as np
import pytest

import skarvel
from conftest import EXAMPLES, ROOT, example

# Files a job writes that hold the paths of the run rather than results:
# the project (its polar path is made absolute for a call from anywhere)
# and the engine's control file.
RUN_PATH_FILES = {".prj", "proprun.ini"}


def files_of(directory):
    out = {}
    for base, _, names in os.walk(directory):
        for name in names:
            path = os.path.join(base, name)
            out[os.path.relpath(path, directory)] = path
    return out


@pytest.mark.parametrize("project,command,call", [
    ("ga_design.prj", "design", lambda p, w: skarvel.design(p, workdir=w)),
    ("ga_performance.prj", "performance", lambda p, w: skarvel.analyse(p, workdir=w)),
    ("ga_performance.prj", "map-rpm", lambda p, w: skarvel.map(p, "rpm", workdir=w)),
    ("trainer_propeller.prj", "map-speed", lambda p, w: skarvel.map(p, "speed", workdir=w)),
])
def test_job_writes_the_drivers_files_byte_for_byte(tmp_path, driver, project, command, call):
    by_driver, by_python = tmp_path / "driver", tmp_path / "python"
    by_driver.mkdir()
    shutil.copy(os.path.join(EXAMPLES, project), by_driver)
    subprocess.run([driver, "--root", ROOT, command, str(by_driver / project)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.remove(by_driver / project)
    call(example(project), by_python)
    # The driver's own products beside the engine's files: its browser copy of
    # a map page and its CSV and JSON summaries of the page.
    driver_files = {name: path for name, path in files_of(by_driver).items()
                    if not name.endswith((".map.html", ".csv", ".json"))}
    python_files = files_of(by_python)
    assert set(driver_files) | {project} == set(python_files)
    compared = 0
    for name, path in driver_files.items():
        if os.path.basename(name) in RUN_PATH_FILES:
            continue
        with open(path, "rb") as a, open(python_files[name], "rb") as b:
            assert a.read() == b.read(), name
        compared += 1
    assert compared >= 3


def test_export_makes_the_drivers_blade(tmp_path, driver):
    # The same design exported by the driver and by Python: the same blade
    # angle (design point 1's) and the same section file, in millimetres.
    shutil.copy(os.path.join(EXAMPLES, "ga_design.prj"), tmp_path)
    out = subprocess.run([driver, "--root", ROOT, "export", str(tmp_path / "ga_design.prj"),
                          "--output", str(tmp_path / "by_driver")], check=True,
                         capture_output=True, text=True).stdout
    angle = float(out.split("blade angle at 0.75 R ")[1].split()[0])
    e = skarvel.export(example("ga_design.prj"), str(tmp_path / "by_python"))
    assert round(e["blade_angle_75_deg"], 2) == angle
    with open(tmp_path / "by_driver.sections.txt") as a, open(e["sections_path"]) as b:
        assert a.read() == b.read()


def test_analysis_results_carry_units_distributions_and_flags():
    project = example("trainer_propeller.prj")
    result = skarvel.analyse(project)
    assert len(result) == 3
    for c in result.conditions:
        # Thrust and power from the page agree with the coefficients:
        # T / P = (CT / CP) / (n D).
        n, D = c.rpm / 60.0, project.get("performance.diameter")
        assert c.thrust_N / c.power_W == pytest.approx(c.CT / (c.CP * n * D), rel=2e-3)
        assert c.radial.x[0] == pytest.approx(project.get("performance.hub_ratio"))
        assert c.radial.x[-1] == 1.0 and math.isnan(c.radial.mach[0])
        assert len(c.sections.cl) == len(c.radial.x) - 2
        # The figure of merit is a static point's only (the page's own, of
        # the unrounded coefficients).
        if c.J == 0:
            assert c.figure_of_merit == pytest.approx(skarvel.figure_of_merit(c.CT, c.CP),
                                                      rel=2e-3)
        else:
            assert math.isnan(c.figure_of_merit)
    static = result.conditions[0]
    # The static point works beyond the section data: every flag the page
    # reports is read, with the page's warning lines.
    assert static.flags.any() and static.flags.lstall == 1
    assert any("STALLED ROTOR" in w for w in static.warnings)
    assert not result.conditions[2].flags.any()
    assert np.all(np.diff(result.J) > 0)


def test_efficiency_has_no_number_at_zero_advance_ratio(tmp_path):
    # No propulsive efficiency without forward speed: NaN, and the static
    # figure of merit instead. The page of a real run, its summary row's J
    # set to zero.
    from skarvel.results import read_performance
    skarvel.analyse(example("ga_performance.prj"), [[60, 2450, 500, 0, 150, 1]], workdir=tmp_path)
    page = tmp_path / "ga_performance.per.html"
    text = page.read_text(encoding="latin-1")
    assert text.count("    0.402  ") == 1
    page.write_text(text.replace("    0.402  ", "    0.000  "), encoding="latin-1")
    static = read_performance(str(page)).conditions[0]
    assert static.J == 0 and math.isnan(static.efficiency)
    assert static.figure_of_merit == pytest.approx(0.0963 ** 1.5 / (0.0578 * math.sqrt(math.pi / 2)))


def test_efficiency_only_where_thrust_and_power_are_positive(tmp_path):
    # A map down to negative thrust: a windmilling point's CT and CP are
    # both negative and their quotient is no efficiency; a moving point has
    # no figure of merit.
    m = skarvel.map(example("ga_performance.prj"), "rpm", workdir=tmp_path, advance_ratios=3,
                    ct_from=-0.03, ct_to=0.01, loads=3)
    assert any(c.CT < 0 and c.CP < 0 for c in m.conditions)
    for c in m.conditions:
        assert math.isnan(c.efficiency) == (not (c.CT > 0 and c.CP > 0)), c
        assert math.isnan(c.figure_of_merit), c


def test_the_figure_of_merit_is_the_pages(tmp_path):
    # The static point of the example: the figure of merit its page prints.
    r = skarvel.analyse(example("trainer_propeller.prj"), workdir=tmp_path)
    static = r.conditions[0]
    assert static.J == 0 and math.isnan(static.efficiency)
    page = (tmp_path / "trainer_propeller.per.html").read_text(encoding="latin-1")
    printed = page.split("FIGURE OF MERIT (HOVER) = ")[1].split()[0]
    assert static.figure_of_merit == float(printed)


def test_design_result_is_the_pages_blade_and_ranking():
    d = skarvel.design(example("ga_design.prj"))
    assert [c.name for c in d.ranking] == ["Design geometry 0", "Design geometry 1"]
    assert d.ranking[0].figure_of_merit <= d.ranking[1].figure_of_merit
    assert d.blade.blades == 3 and d.blade.diameter_m == pytest.approx(1.9)
    assert d.blade.r[0] == pytest.approx(0.2) and d.blade.r[-1] == 1.0
    assert len(d.ideal_efficiency) == len(d.performance) == 2
    assert np.all(d.performance.efficiency < d.ideal_efficiency)


def test_a_designed_blade_analysed_at_its_design_point_gives_the_designs_numbers():
    project = example("ga_design.prj")
    d = skarvel.design(project)
    cruise = project.rows("design_points")[0]
    r = skarvel.analyse(project.with_blade(d.blade), [cruise])
    assert r.J[0] == pytest.approx(d.performance.J[0], abs=1e-3)
    assert r.efficiency[0] == pytest.approx(d.performance.efficiency[0], abs=0.01)
    assert r.CP[0] == pytest.approx(d.performance.CP[0], rel=0.02)


def test_points_and_settings_given_to_a_call_replace_the_projects():
    project = example("ga_performance.prj")
    points = [[40, 2400, 0, 0, 150, 1], [115, 2550, 7500, 0, 110, 1]]
    both = skarvel.analyse(project, points)
    assert both.J.tolist() == pytest.approx([0.274, 0.74])
    assert project.rows("performance_points")[1]["speed"] == 60  # the project is unchanged
    bigger = project.copy()
    bigger.set("diameter", 2.0)
    assert skarvel.analyse(bigger, points[1:]).J[0] < both.J[1]


@pytest.mark.parametrize("name,value,words", [
    ("performance.blades", 1, ["performance.blades = 1", "at least 2 blades"]),
    ("performance.activity_factor", 10, ["activity_factor = 10", "at least 20"]),
    ("performance.diameter", 0, ["performance.diameter = 0", "positive"]),
    ("performance.hub_ratio", 1.2, ["hub_ratio = 1.2", "from 0 to below 1"]),
    ("performance.polar_database", "data/none.bin", ["'data/none.bin'", "must exist"]),
    ("performance.resolution", 7, ["resolution = 7", "0 coarse"]),
    ("performance_points[0].rpm", 0, ["performance_points[0].rpm = 0", "positive"]),
    ("performance.diameter", "1.8x", ["'1.8x'", "must be a number"]),
    ("geometry[2].r", 0.25, ["geometry[2].r = 0.25", "increases"]),
])
def test_wrong_input_raises_an_error_naming_field_value_and_rule(name, value, words):
    project = example("ga_performance.prj")
    project.set(name, value)
    with pytest.raises(skarvel.ProjectError) as raised:
        skarvel.analyse(project)
    for w in words:
        assert w in str(raised.value)


@pytest.mark.parametrize("call,words", [
    (lambda p: p.get("design.colour"), ["design.colour", "basic fields are"]),
    (lambda p: p.get("geometry[9].r"), ["geometry[9].r = 9", "has 7 rows"]),
    (lambda p: p.set("title", "a > b"), ["title", "no '<', '>'"]),
    (lambda p: p.set("title", "5 \u20ac"), ["title", "Latin-1 characters only"]),
    (lambda p: p.set("diameter", "1." + "9" * 28), ["design.diameter", "at most 29 characters"]),
    (lambda p: p.set("geometry[0].camber", "0." + "1" * 29), ["at most 30 characters"]),
    (lambda p: p.set_rows("radial", [{"chord": 1}]), ["radial[0]", "fields of this table"]),
    (lambda p: skarvel.analyse(p, []), ["performance_points = []", "at least one row"]),
    (lambda p: skarvel.map(p, "rpm", advance_ratios=math.nan),
     ["map_rpm.advance_ratios = nan", "not a finite number"]),
    (lambda p: skarvel.analyse(p, workdir="/etc/passwd"),
     ["workdir = '/etc/passwd'", "must be a folder"]),
    (lambda p: skarvel.map(p, "diagonal"), ["kind = 'diagonal'"]),
    (lambda p: skarvel.Project.load("/no/such.prj"), ["path = '/no/such.prj'", "cannot be read"]),
    (lambda p: skarvel.analyse("ga.prj"), ["project = 'str'", "skarvel.Project"]),
])
def test_wrong_names_and_arguments_raise_project_errors(call, words):
    with pytest.raises(skarvel.ProjectError) as raised:
        call(example("ga_performance.prj"))
    for w in words:
        assert w in str(raised.value)


def test_a_run_the_engine_fails_raises_a_job_error_with_its_reason():
    project = example("ga_performance.prj")
    project.set("performance.polar_database", "examples/ga_design.prj")  # not a polar file
    with pytest.raises(skarvel.JobError) as raised:
        skarvel.analyse(project)
    message = str(raised.value)
    assert "the performance run failed (answer 99)" in message
    assert "Likely computation crash" in message and "engine: CORRUPT" in message
    assert "***COMP_PERFORMANCE called." in raised.value.log


def test_latin1_text_in_a_project_reaches_the_page_and_back(tmp_path):
    project = example("ga_performance.prj")
    project.set("performance.title", "H\u00e9lice d'essai")
    result = skarvel.analyse(project, workdir=tmp_path)
    assert "H\u00e9lice" in result.log
    page = (tmp_path / "ga_performance.per.html").read_bytes()
    # The page writes a character beyond ASCII as a character reference.
    assert b"H&#233;lice d'essai" in page


def test_calls_from_several_threads_give_the_serial_results_and_release_the_gil():
    project = example("ga_performance.prj")
    serial = skarvel.analyse(project).efficiency.tolist()
    answers, failures = [], []
    ticks = [0]
    done = threading.Event()

    def count():
        while not done.is_set():
            ticks[0] += 1

    def call():
        try:
            answers.append(skarvel.analyse(project).efficiency.tolist())
        except Exception as e:  # pragma: no cover - shown by the assertion
            failures.append(e)

    counter = threading.Thread(target=count)
    counter.start()
    workers = [threading.Thread(target=call) for _ in range(4)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    done.set()
    counter.join()
    assert not failures and answers == [serial] * 4
    assert ticks[0] > 1000  # the counting thread ran while the engine computed


def test_toml_project_loads_as_the_driver_converts_it(tmp_path, driver):
    toml = tmp_path / "ga.toml"
    subprocess.run([driver, "--root", ROOT, "convert", os.path.join(EXAMPLES, "ga_performance.prj"),
                    str(toml)], check=True, stdout=subprocess.DEVNULL)
    loaded, original = skarvel.Project.load(toml), example("ga_performance.prj")
    assert loaded.get("performance.diameter") == pytest.approx(original.get("performance.diameter"))
    a = skarvel.analyse(loaded, workdir=tmp_path / "toml")
    b = skarvel.analyse(original, workdir=tmp_path / "prj")
    assert list(a.CT) == list(b.CT) and list(a.CP) == list(b.CP)
    toml.write_text(toml.read_text().replace("[propeller]", "[propeller]\nblades = -2", 1))
    with pytest.raises(skarvel.ProjectError) as raised:
        skarvel.Project.load(toml)
    assert "ga.toml" in str(raised.value) and "blades" in str(raised.value)


def test_noise_of_an_analysis_comes_as_arrays():
    project = example("ga_performance.prj")
    r = skarvel.analyse(project, noise={"observers": [(10, 90), (12, 180)], "harmonics": 6})
    assert len(r.noise) == len(r.conditions) == 3
    for condition, n in zip(r.conditions, r.noise):
        assert n.computed and n.warnings == ()
        assert n.loading_dB.shape == n.total_dB.shape == (2, 6) and n.frequency_Hz.shape == (6,)
        assert n.frequency_Hz[0] == pytest.approx(2 * condition.rpm / 60)
        assert np.all(np.isfinite(n.total_dB[0])) and np.all(np.isnan(n.total_dB[1]))
        assert n.directivity_angle_deg.tolist() == list(range(0, 181, 10))
        # The loads per unit span of all blades integrate to the thrust (zero at hub and tip).
        r_m = n.r_R * 0.94
        thrust = np.trapz(np.nan_to_num(n.dT_dr_N_per_m), r_m)
        assert thrust == pytest.approx(condition.thrust_N, rel=1e-3)
    assert r.noise[0].oaspl_dBA[0] < r.noise[0].oaspl_dB[0]


@pytest.mark.parametrize("noise,words", [
    ({"observers": [(0.5, 90)]}, "inside the propeller disk"),
    ({"observers": [(10, 90)], "harmonics": 0}, "whole number from 1 to 100"),
    ({"observers": [(10, 200)]}, "must lie from 0 deg"),
    ({"observers": [(10, 90)], "level": 3}, "unknown field"),
])
def test_noise_out_of_range_raises_a_project_error(noise, words):
    with pytest.raises(skarvel.ProjectError, match=words):
        skarvel.analyse(example("ga_performance.prj"), noise=noise)


@pytest.mark.parametrize("rpm,words", [
    (2147483648, ["RPM = 2.147484e+09", "helical tip Mach number of 6", "must be at most 3"]),
    (2400000, ["RPM = 2400000", "helical tip Mach number of 69", "must be at most 3"]),
])
def test_a_turning_speed_no_propeller_reaches_is_refused_naming_field_value_and_rule(rpm, words):
    project = example("ga_performance.prj")
    project.set("performance_points[0].rpm", rpm)
    with pytest.raises((skarvel.ProjectError, skarvel.JobError)) as raised:
        skarvel.analyse(project)
    for w in words:
        assert w in str(raised.value)
