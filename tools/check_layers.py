#!/usr/bin/env python3
"""Checks the layering of the library's two source folders.

The host side (design/) may use the engine (compute/); the engine never
uses the host side, and no two files of either folder depend on each other
in a loop. A file's header and its source (foo.h, foo.cpp) count as one
unit.

  check_layers.py [--root DIR] [--objects BUILD_DIR] [--known-loop UNIT,UNIT...]

Always checked, from the #include lines of design/ and compute/:
  - no include from compute/ into design/;
  - no loop of includes between units.

With --objects, also checked from the object files of the library in
BUILD_DIR (read with `nm`): no loop of references between units, where a
unit refers to another when one of its object files leaves a symbol
undefined that an object file of the other defines (a call, or a use of a
variable). A virtual function counts as used by the file that holds its
class's table of virtual functions (the file that defines the class's
first virtual function not defined inline). Symbols that every user
compiles itself (inline functions, templates: weak symbols) do not count.

Exit status 0 when the layering holds, 1 when it does not (each fault is
printed), 2 on wrong usage.
"""

import argparse
import os
import re
import subprocess
import sys

FOLDERS = ("design", "compute")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def unit_of(path):
    """'design/foo.cpp' and 'design/foo.h' -> 'design/foo'."""
    return os.path.splitext(path)[0]


def source_files(root):
    files = []
    for folder in FOLDERS:
        directory = os.path.join(root, folder)
        for name in sorted(os.listdir(directory)):
            if name.endswith((".h", ".cpp")):
                files.append(folder + "/" + name)
    return files


def include_graph(root):
    """Unit -> {included unit: first 'file:line' that includes it}."""
    graph = {}
    for path in source_files(root):
        unit = unit_of(path)
        graph.setdefault(unit, {})
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if target.split("/")[0] not in FOLDERS:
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


def object_files(build):
    objects = []
    for folder in FOLDERS:
        directory = os.path.join(build, "CMakeFiles", "skarvel_srv_linux.dir", folder)
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            if name.endswith(".cpp.o"):
                objects.append((folder + "/" + name[: -len(".o")], os.path.join(directory, name)))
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


def reference_graph(build):
    objects = object_files(build)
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


def layer_faults(graph, verb, kind, known):
    """Edges from compute/ into design/, and loops not listed in `known`."""
    faults = []
    for unit, targets in sorted(graph.items()):
        if unit.startswith("compute/"):
            for target, why in sorted(targets.items()):
                if target.startswith("design/"):
                    faults.append("engine %s the host side: %s -> %s (%s)"
                                  % (verb, unit, target, why))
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
    parser.add_argument("--objects", metavar="BUILD_DIR",
                        help="also check the references between the library's object files")
    parser.add_argument("--known-loop", action="append", default=[], metavar="UNIT,UNIT,...",
                        help="a loop still being taken apart: reported, not a fault")
    args = parser.parse_args()
    known = [sorted(loop.split(",")) for loop in args.known_loop]
    root = os.path.abspath(args.root)

    faults = []
    includes = include_graph(root)
    faults += layer_faults(includes, "includes", "include", [])

    if args.objects:
        references = reference_graph(os.path.abspath(args.objects))
        if references is None:
            print("check_layers: no object files of the library under %s" % args.objects,
                  file=sys.stderr)
            return 2
        faults += layer_faults(references, "refers to", "reference", known)

    for fault in faults:
        print(fault)
    if faults:
        return 1
    checked = "includes and object references" if args.objects else "includes"
    print("check_layers: %s of %d units hold the layering" % (checked, len(includes)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
