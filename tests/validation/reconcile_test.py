"""Blades measured twice (tools/validation/assumptions.py): both tables
are analysed with their station by station mean, the other's blade angles
shifted by the hub offset; a propeller without its partner keeps its table."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "validation"))

import assumptions  # noqa: E402


class Prop:
    def __init__(self, name, geometry):
        self.name, self.geometry = name, geometry


class Reconcile(unittest.TestCase):
    def test_pair_alone_and_mismatch(self):
        high = Prop("da4002_9x6.75", [(0.5, 0.090, 25.0), (0.75, 0.089, 18.8)])
        low = Prop("da4002_9x4.76", [(0.5, 0.092, 22.0), (0.75, 0.091, 15.8)])
        assumptions.reconcile([high, low])
        self.assertEqual(high.table_geometry, [(0.5, 0.090, 25.0), (0.75, 0.089, 18.8)])
        # Measured 3° apart on hubs 5° apart: each moves by 1° towards the other.
        self.assertEqual(high.geometry, [(0.5, 0.091, 26.0), (0.75, 0.09, 19.8)])
        self.assertEqual(low.geometry, [(0.5, 0.091, 21.0), (0.75, 0.09, 14.8)])

        alone = Prop("da4002_9x6.75", [(0.5, 0.090, 25.0)])
        assumptions.reconcile([alone])
        self.assertEqual(alone.geometry, alone.table_geometry)

        other = Prop("da4002_9x4.76", [(0.55, 0.092, 22.0)])
        with self.assertRaises(ValueError):
            assumptions.reconcile([Prop("da4002_9x6.75", [(0.5, 0.090, 25.0)]), other])


if __name__ == "__main__":
    unittest.main()
