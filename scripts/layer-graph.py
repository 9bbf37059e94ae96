#!/usr/bin/env python3
"""Prints the folder include graph of src/: includes that run up the layering, and the circles.

A unit is a class family (X.h and X.cpp together); a node is the folder that holds it. The layer
order is the one cmake/CheckIncludes.cmake enforces. -v lists the files of each upward edge.

--link BUILD_DIR reads the object files of a build instead (nm) and prints, per folder pair, the
symbols a folder's objects use that only a folder above or beside it defines: what keeps that
folder from being a library of its own beneath the other."""
import os, re, sys
from collections import defaultdict

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
# The layers, lowest first, as the ctest check layer_includes holds them.
CHECK = os.path.join(os.path.dirname(SRC), 'cmake', 'CheckIncludes.cmake')
LAYERS = [line.split() for line in
          re.findall(r'^  "([^"]+)"$', open(CHECK).read().split('set(layers', 1)[1].split(')', 1)[0], re.M)]
RANK = {folder: i for i, line in enumerate(LAYERS) for folder in line}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def folder_of(path):
    d = os.path.dirname(path)
    while d and d not in RANK:
        d = os.path.dirname(d)
    return d or os.path.dirname(path)


def main():
    if '--link' in sys.argv:
        return links(sys.argv[sys.argv.index('--link') + 1])
    units = defaultdict(set)   # unit -> included units
    unit_folder = {}
    edges = defaultdict(set)   # (from folder, to folder) -> files
    for root, _, names in os.walk(SRC):
        for name in names:
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.relpath(os.path.join(root, name), SRC)
            unit = os.path.splitext(path)[0]
            unit_folder[unit] = folder_of(path)
            for target in INCLUDE.findall(open(os.path.join(SRC, path), encoding='latin-1').read()):
                if not os.path.exists(os.path.join(SRC, target)):
                    continue
                tunit = os.path.splitext(target)[0]
                if tunit != unit:
                    units[unit].add(tunit)
                a, b = folder_of(path), folder_of(target)
                if a != b:
                    edges[(a, b)].add(path)
    up = {k: v for k, v in edges.items() if RANK.get(k[0], -1) <= RANK.get(k[1], -1)}
    total = 0
    print('Includes that run up or sideways (folder -> folder: files):')
    for (a, b), files in sorted(up.items()):
        print(f'  {a} -> {b}: {len(files)}')
        total += len(files)
        if '-v' in sys.argv:
            for f in sorted(files):
                print('      ', f)
    print(f'total {total} file-edges')
    # Folder circles (Tarjan on the folder graph) and the largest circle of units.
    fgraph = defaultdict(set)
    for a, b in edges:
        fgraph[a].add(b)
    # The same graph between the folders directly under src/: each holds a run of consecutive layers,
    # so it has no circle either.
    tgraph = defaultdict(set)
    for a, b in edges:
        if a.split('/')[0] != b.split('/')[0]:
            tgraph[a.split('/')[0]].add(b.split('/')[0])
    for label, graph in (('folders', fgraph), ('top folders', tgraph), ('units', units)):
        sccs = [c for c in tarjan(graph) if len(c) > 1]
        sccs.sort(key=len, reverse=True)
        print(f'circles of {label}: {len(sccs)}, largest {len(sccs[0]) if sccs else 0}')
        for c in sccs[:3]:
            byf = defaultdict(int)
            for u in c:
                byf[unit_folder.get(u, u)] += 1
            print('   ', dict(sorted(byf.items())) if label == 'units' else sorted(c))
    return 1 if total and '--check' in sys.argv else 0


def links(build):
    import subprocess
    defined, undefined = defaultdict(set), defaultdict(lambda: defaultdict(set))
    for root, _, names in os.walk(build):
        for name in names:
            if not name.endswith('.cpp.o') or '.dir/' not in root + '/':
                continue
            rel = os.path.join(root, name).split('.dir/', 1)[1][:-len('.o')]
            if not os.path.exists(os.path.join(SRC, rel)):
                continue
            folder = folder_of(rel)
            out = subprocess.run(['nm', '-C', '--defined-only', os.path.join(root, name)],
                                 capture_output=True, text=True).stdout
            for line in out.splitlines():
                parts = line.split(' ', 2)
                if len(parts) == 3:
                    defined[parts[2]].add(folder)
            out = subprocess.run(['nm', '-C', '-u', os.path.join(root, name)],
                                 capture_output=True, text=True).stdout
            for line in out.splitlines():
                undefined[folder][line.strip()[2:].strip()].add(rel)
    edges = defaultdict(lambda: defaultdict(set))
    for folder, symbols in undefined.items():
        for symbol, files in symbols.items():
            where = defined.get(symbol)
            if not where or folder in where:
                continue
            if any(RANK.get(w, 99) < RANK.get(folder, -1) for w in where):
                continue
            for w in where:
                edges[(folder, w)][symbol] |= files
    for (a, b), symbols in sorted(edges.items()):
        files = set().union(*symbols.values())
        print(f'  {a} -> {b}: {len(symbols)} symbols from {len(files)} files')
        if '-v' in sys.argv:
            for symbol, users in sorted(symbols.items()):
                print(f'       {symbol}  <- {" ".join(sorted(users))}')
    return 0


def tarjan(graph):
    index, low, stack, on, out, n = {}, {}, [], set(), [], [0]
    nodes = set(graph) | {v for vs in graph.values() for v in vs}
    sys.setrecursionlimit(100000)

    def visit(v):
        index[v] = low[v] = n[0]; n[0] += 1; stack.append(v); on.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w); low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            c = []
            while True:
                w = stack.pop(); on.discard(w); c.append(w)
                if w == v:
                    break
            out.append(c)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


if __name__ == '__main__':
    sys.exit(main())
