#!/usr/bin/env python3
"""tools/check_layers.py on small source trees: it passes a clean layering
and names an include from the engine into the host side and an include
loop, with a header and its source taken as one unit."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check_layers.py")


def check(files):
    with tempfile.TemporaryDirectory() as root:
        for folder in ("design", "compute"):
            os.makedirs(os.path.join(root, folder))
        for path, text in files.items():
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        run = subprocess.run([sys.executable, SCRIPT, "--root", root],
                             capture_output=True, text=True)
        return run.returncode, run.stdout


class CheckLayers(unittest.TestCase):
    def test_host_using_the_engine_passes(self):
        status, out = check({
            "design/job.cpp": '#include "design/job.h"\n#include "compute/engine.h"\n',
            "design/job.h": "#pragma once\n",
            "compute/engine.h": "#pragma once\n#include <vector>\n",
        })
        self.assertEqual(status, 0, out)

    def test_faults_are_named(self):
        cases = {
            "engine includes the host side: compute/engine -> design/job": {
                "compute/engine.cpp": '#include "design/job.h"\n',
                "design/job.h": "#pragma once\n",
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


if __name__ == "__main__":
    unittest.main()
