#!/usr/bin/env python3
"""Checks the layering of the library's source folders.

The folders are ranked, lowest first, in a layers file (by default
tools/layers.txt): a file may include and call files of its own layer and of
lower layers, never of a higher one, and no two units depend on each other
in a loop. A file's header and its source (foo.h, foo.cpp) count as one unit.
Every unit belongs to the layer of the deepest listed folder that holds it,
or to the layer that names it as a file kept at a folder's top; a unit that
no layer holds is a fault, so a new folder or file cannot leave the check.

  check_layers.py [--root DIR] [--layers FILE] [--objects BUILD_DIR]
                  [--known-loop UNIT,UNIT...]

Always checked, from the #include lines of the listed folders (recursively):
  - no include from a lower layer into a higher one;
  - no loop of includes between units.

With --objects, also checked from the object files of the libraries in
BUILD_DIR (read with `nm`): no call or variable use from a lower layer into
a higher one and no loop of references between units, where a unit refers
to another when one of its object files leaves a symbol undefined that an
object file of the other defines. A virtual function counts as used by the
file that holds its class's table of virtual functions (the file that
defines the class's first virtual function not defined inline). Symbols
that every user compiles itself (inline functions, templates: weak symbols)
do not count.

Exit status 0 when the layering holds, 1 when it does not (each fault is
printed), 2 on wrong usage.
"""

import argparse
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# The libraries whose object files --objects reads.
LIBRARY_TARGETS = ("skarvel_objects", "skarvel_export", "skarvel_noise", "skarvel_structure",
                   "skarvel_drive",
                   "skarvel_cli")


class Layers:
    """The ranked layers of a layers file.

    Each line names a folder, then any units kept at a folder's top that
    share its rank ('compute/polar compute/rdhead'); '#' starts a comment.
    """

    def __init__(self, path):
        self.folder_rank = {}
        self.unit_rank = {}
        self.names = []
        with open(path, encoding="utf-8") as text:
            for line in text:
                words = line.split("#", 1)[0].split()
                if not words:
                    continue
                rank = len(self.names)
                self.names.append(words[0])
                self.folder_rank[words[0]] = rank
                for unit in words[1:]:
                    self.unit_rank[unit] = rank
        self.tops = sorted({name.split("/")[0] for name in self.names})

    def rank(self, unit):
        """The rank of a unit, or None when no layer holds it."""
        if unit in self.unit_rank:
            return self.unit_rank[unit]
        folder = os.path.dirname(unit)
        while folder:
            if folder in self.folder_rank and folder not in self.tops:
                return self.folder_rank[folder]
            folder = os.path.dirname(folder)
        # A top folder listed as a layer of its own holds all its files.
        top = unit.split("/")[0]
        return self.folder_rank.get(top) if top in self.names else None

    def name(self, unit):
        rank = self.rank(unit)
        return "no layer" if rank is None else self.names[rank]


def unit_of(path):
    """'design/foo.cpp' and 'design/foo.h' -> 'design/foo'."""
    return os.path.splitext(path)[0]


def source_files(root, layers):
    files = []
    for top in layers.tops:
        for directory, folders, names in os.walk(os.path.join(root, top)):
            folders.sort()
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    files.append(os.path.relpath(os.path.join(directory, name), root)
                                 .replace(os.sep, "/"))
    return files


def include_graph(root, layers):
    """Unit -> {included unit: first 'file:line' that includes it}."""
    graph = {}
    for path in source_files(root, layers):
        unit = unit_of(path)
        graph.setdefault(unit, {})
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if target.split("/")[0] not in layers.tops:
                    continue
                target_unit = unit_of(target)
                if target_unit != unit:
                    graph[unit].setdefault(target_unit, "%s:%d" % (path, number))
    return graph


def cycles(graph):
    """The strongly connected components of more than one unit (Tarjan)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    found = []
    counter = [0]

    def visit(start):
        # Iterative, so that deep graphs cannot exhaust the recursion limit.
        work = [(start, iter(sorted(graph.get(start, {}))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter[0]
                    counter[0] += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(graph.get(successor, {})))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def describe(component, graph):
    """The edges inside one loop, with where each comes from."""
    members = set(component)
    lines = []
    for unit in component:
        for target, where in sorted(graph.get(unit, {}).items()):
            if target in members:
                lines.append("    %s -> %s (%s)" % (unit, target, where))
    return "\n".join(lines)


def object_files(build, layers):
    objects = []
    for target in LIBRARY_TARGETS:
        base = os.path.join(build, "CMakeFiles", target + ".dir")
        for top in layers.tops:
            for directory, folders, names in os.walk(os.path.join(base, top)):
                folders.sort()
                for name in sorted(names):
                    if name.endswith(".cpp.o"):
                        source = os.path.relpath(os.path.join(directory, name[: -len(".o")]), base)
                        objects.append((source.replace(os.sep, "/"), os.path.join(directory, name)))
    return objects


def symbols(path):
    """(strongly defined, undefined) symbol names of one object file."""
    listing = subprocess.run(["nm", "-C", path], check=True, capture_output=True, text=True)
    defined, undefined = set(), set()
    for line in listing.stdout.splitlines():
        parts = line.split(None, 2) if line[:1] != " " else ["", *line.split(None, 1)]
        if len(parts) < 3:
            continue
        kind, name = parts[1], parts[2]
        if kind == "U":
            undefined.add(name)
        elif kind in "TDBR":
            defined.add(name)
    return defined, undefined


def reference_graph(build, layers):
    objects = object_files(build, layers)
    if not objects:
        return None
    definers = {}
    needs = {}
    for source, path in objects:
        defined, undefined = symbols(path)
        unit = unit_of(source)
        for name in defined:
            definers.setdefault(name, set()).add(unit)
        needs.setdefault(unit, set()).update(undefined)
    graph = {}
    for unit, undefined in needs.items():
        edges = graph.setdefault(unit, {})
        for name in sorted(undefined):
            for target in definers.get(name, ()):
                if target != unit:
                    edges.setdefault(target, name)
    return graph


def layer_faults(graph, layers, verb, kind, known):
    """Units in no layer, edges from a lower layer into a higher one, and
    loops not listed in `known`."""
    faults = []
    for unit in sorted(graph):
        if layers.rank(unit) is None:
            faults.append("%s is in no layer of the layers file" % unit)
    for unit, targets in sorted(graph.items()):
        rank = layers.rank(unit)
        if rank is None:
            continue
        for target, why in sorted(targets.items()):
            target_rank = layers.rank(target)
            if target_rank is not None and target_rank > rank:
                faults.append("%s a higher layer: %s (%s) -> %s (%s) (%s)"
                              % (verb, unit, layers.name(unit), target, layers.name(target), why))
    for component in cycles(graph):
        if component in known:
            print("check_layers: known %s loop between %s" % (kind, ", ".join(component)))
            continue
        faults.append("%s loop between %s:\n%s"
                      % (kind, ", ".join(component), describe(component, graph)))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."),
                        help="the source tree (default: the one holding this script)")
    parser.add_argument("--layers", help="the layers file (default: ROOT/tools/layers.txt)")
    parser.add_argument("--objects", metavar="BUILD_DIR",
                        help="also check the references between the library's object files")
    parser.add_argument("--known-loop", action="append", default=[], metavar="UNIT,UNIT,...",
                        help="a loop still being taken apart: reported, not a fault")
    args = parser.parse_args()
    known = [sorted(loop.split(",")) for loop in args.known_loop]
    root = os.path.abspath(args.root)

    layers = Layers(args.layers or os.path.join(root, "tools", "layers.txt"))

    faults = []
    includes = include_graph(root, layers)
    faults += layer_faults(includes, layers, "includes", "include", [])

    if args.objects:
        references = reference_graph(os.path.abspath(args.objects), layers)
        if references is None:
            print("check_layers: no object files of the library under %s" % args.objects,
                  file=sys.stderr)
            return 2
        faults += layer_faults(references, layers, "refers to", "reference", known)

    for fault in faults:
        print(fault)
    if faults:
        return 1
    checked = "includes and object references" if args.objects else "includes"
    print("check_layers: %s of %d units in %d layers hold the layering"
          % (checked, len(includes), len(layers.names)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
