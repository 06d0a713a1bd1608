#!/usr/bin/env python3
"""Keeps the file-level include graph of the kit and its programs honest.

Rules:
  1. No include cycle between files.
  2. The primitive units (KXUtils, KXCryptos, KXGtMath, KXDER, the PKCS #1 paddings of RSAPadding.h) and everything
     they include never reach the component framework (kit/framework/).
  3. The platform layer (vcl/) includes nothing of the kit; nothing in vcl/ or kit/ includes the
     programs and the design-time layer (design/, demo/, designer/, cli/).
  4. A frame includes a concrete component only where it builds on one: the asymmetric frame on the
     digest components. The chief header, KXCryptoComp.h, sits on top of everything.
  5. The designer program (designer/) includes nothing of the kit (kit/) itself: it knows the
     components only through the design layer's registry and the platform's class tables.
Prints every violation and exits 1 when there is one.
"""
import re
import sys
from pathlib import Path

SOURCE_DIRS = ["vcl", "kit", "design", "demo", "designer", "cli"]
PRIMITIVE_UNITS = ["KXUtils.h", "KXCryptos.h", "KXGtMath.h", "KXDER.h", "RSAPadding.h"]
PROGRAM_DIRS = ("design/", "demo/", "designer/", "cli/")
FRAMEWORK_DIR = "kit/framework/"
CHIEF_HEADER = "KXCryptoComp"
FRAME_MAY_USE = {"KXAsymCryptography": {"DigestComponents.h"}}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def read_graph(root):
    files = [p for d in SOURCE_DIRS for p in (root / d).rglob("*") if p.suffix in (".h", ".cpp")]
    by_name = {}
    for p in files:
        by_name.setdefault(p.name, []).append(p.relative_to(root).as_posix())
    graph = {}
    for p in files:
        targets = []
        for inc in INCLUDE.findall(p.read_text(errors="replace")):
            # Only the project's own headers count; a name the project does not hold is a system header.
            for target in by_name.get(Path(inc).name, []):
                targets.append(target)
        graph[p.relative_to(root).as_posix()] = sorted(set(targets))
    return graph, by_name


def find_cycles(graph):
    """Tarjan's strongly connected components; every component of more than one file is a cycle."""
    index, low, stack, on_stack, cycles, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in graph.get(v, []):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1 or v in graph.get(v, []):
                cycles.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return cycles


def closure(graph, starts):
    seen, todo = set(), list(starts)
    while todo:
        v = todo.pop()
        if v not in seen:
            seen.add(v)
            todo.extend(graph.get(v, []))
    return seen


def check(root):
    graph, by_name = read_graph(root)
    errors = [f"include cycle: {' -> '.join(c)}" for c in find_cycles(graph)]

    for unit in PRIMITIVE_UNITS:
        for start in by_name.get(unit, []):
            for f in sorted(closure(graph, [start])):
                if f.startswith(FRAMEWORK_DIR):
                    errors.append(f"primitive unit {unit} reaches the framework: {f}")

    for f, targets in graph.items():
        for t in targets:
            if f.startswith("vcl/") and t.startswith("kit/"):
                errors.append(f"platform layer includes the kit: {f} -> {t}")
            if f.startswith(("vcl/", "kit/")) and t.startswith(PROGRAM_DIRS):
                errors.append(f"kit includes a program or the design layer: {f} -> {t}")

    for f, targets in graph.items():
        for t in targets:
            if f.startswith("designer/") and t.startswith("kit/"):
                errors.append(f"designer includes the kit directly: {f} -> {t}")

    # A concrete component is a file outside the framework whose includes reach the component base.
    base = set(by_name.get("KXComponent.h", []))
    components = {f for f in graph if f.startswith("kit/") and not f.startswith(FRAMEWORK_DIR)
                  and closure(graph, graph[f]) & base}
    for f, targets in graph.items():
        stem = Path(f).stem
        if not f.startswith(FRAMEWORK_DIR) or stem == CHIEF_HEADER:
            continue
        for t in targets:
            if t in components and Path(t).name not in FRAME_MAY_USE.get(stem, set()):
                errors.append(f"frame includes a concrete component: {f} -> {t}")
    return errors


if __name__ == "__main__":
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    problems = check(root)
    for p in problems:
        print(p)
    print(f"include check: {len(problems)} violation(s)")
    sys.exit(1 if problems else 0)
