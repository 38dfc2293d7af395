#!/usr/bin/env python3
"""Fails when the project's libraries depend on one another in a circle.

Reads the dependency graph that `cmake --graphviz` writes for the project and
looks for a cycle among the static libraries of the project (the targets whose
names the project gives its libraries); outside libraries are ignored.
"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path


def graph(source_dir: Path):
    # A configuration of its own, so that a build folder in use is left alone.
    with tempfile.TemporaryDirectory() as tmp:
        dot = Path(tmp) / "deps.dot"
        subprocess.run(["cmake", "-S", str(source_dir), "-B", str(Path(tmp) / "build"), "-G", "Ninja",
                        f"--graphviz={dot}"], check=True, stdout=subprocess.DEVNULL)
        text = dot.read_text()
    labels = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text))
    edges = {}
    for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        edges.setdefault(labels.get(a, a), set()).add(labels.get(b, b))
    return edges


def project_libraries(source_dir: Path):
    libs = set()
    for lists in source_dir.rglob("CMakeLists.txt"):
        if "build" in lists.relative_to(source_dir).parts:
            continue
        for m in re.finditer(r'(?:postcard_library|add_library)\(\s*(\w+)', lists.read_text()):
            libs.add(m.group(1))
    return libs


def find_cycle(edges, libs):
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in sorted(edges.get(n, ())):
            if m not in libs:
                continue
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                found = visit(m)
                if found:
                    return found
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(libs):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def main():
    source_dir = Path(sys.argv[1]).resolve()
    libs = project_libraries(source_dir)
    edges = graph(source_dir)
    cycle = find_cycle(edges, libs)
    if cycle:
        print("libraries depend on each other in a circle: " + " -> ".join(cycle))
        return 1
    print(f"{len(libs)} libraries, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
