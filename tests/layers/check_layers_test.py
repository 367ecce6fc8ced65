#!/usr/bin/env python3
"""tools/check_layers.py on small source trees with a layers file of their
own: it passes a clean layering and names an include into a higher layer
(between top folders and between sub-folders), a file that no layer holds,
and an include loop, with a header and its source taken as one unit."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check_layers.py")

# Lowest first; compute/top is kept at the top of compute/ in the rank of
# compute/low.
LAYERS = """compute/low  compute/top
compute/high
design
"""


REAL_LAYERS = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "layers.txt")


def check(files, layers=LAYERS):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "layers.txt"), "w", encoding="utf-8") as out:
            out.write(layers)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        run = subprocess.run([sys.executable, SCRIPT, "--root", root,
                              "--layers", os.path.join(root, "layers.txt")],
                             capture_output=True, text=True)
        return run.returncode, run.stdout


class CheckLayers(unittest.TestCase):
    def test_downward_includes_pass(self):
        status, out = check({
            "design/job.cpp": '#include "design/job.h"\n#include "compute/high/engine.h"\n',
            "design/job.h": "#pragma once\n",
            "compute/high/engine.h": '#pragma once\n#include <vector>\n#include "compute/top.h"\n',
            "compute/top.h": '#pragma once\n#include "compute/low/deep/table.h"\n',
            "compute/low/deep/table.h": "#pragma once\n",
        })
        self.assertEqual(status, 0, out)
        self.assertIn("in 3 layers hold the layering", out)

    def test_faults_are_named(self):
        cases = {
            "includes a higher layer: compute/high/engine (compute/high) -> design/job (design)": {
                "compute/high/engine.cpp": '#include "design/job.h"\n',
                "design/job.h": "#pragma once\n",
            },
            # Upward between two sub-folders of one folder, from a file
            # kept at the folder's top, found in a folder two levels down.
            "includes a higher layer: compute/top (compute/low) -> compute/high/a/b/engine "
            "(compute/high) (compute/top.cpp:2)": {
                "compute/top.cpp": '#include <cmath>\n#include "compute/high/a/b/engine.h"\n',
                "compute/high/a/b/engine.h": "#pragma once\n",
            },
            "compute/stray is in no layer of the layers file": {
                "compute/stray.cpp": '#include "compute/low/table.h"\n',
                "compute/low/table.h": "#pragma once\n",
            },
            # The loop closes only through the sources of two header/source units.
            "include loop between design/a, design/b": {
                "design/a.h": "#pragma once\n",
                "design/a.cpp": '#include "design/a.h"\n#include "design/b.h"\n',
                "design/b.h": "#pragma once\n",
                "design/b.cpp": '#include "design/b.h"\n#include "design/a.h"\n',
            },
        }
        for fault, files in cases.items():
            with self.subTest(fault):
                status, out = check(files)
                self.assertEqual(status, 1, out)
                self.assertIn(fault, out)


    def test_project_layers_refuse_the_analysis_using_the_driver(self):
        # The ranks of the project's own layers file: the performance
        # analysis and the blade geometry sit below the engine driver.
        with open(REAL_LAYERS, encoding="utf-8") as f:
            layers = f.read()
        for planted in ("compute/analysis/wake_solve.cpp", "compute/geometry/station_chords.cpp"):
            with self.subTest(planted):
                status, out = check({
                    planted: '#include "compute/driver/proprun.h"\n',
                    "compute/driver/proprun.h": "#pragma once\n",
                }, layers)
                self.assertEqual(status, 1, out)
                self.assertIn("includes a higher layer: " + planted[:-4], out)
                self.assertIn("-> compute/driver/proprun (compute/driver)", out)


if __name__ == "__main__":
    unittest.main()
