#!/usr/bin/env python3
"""Checks the include rules of the tree from the sources' #include lines.

- Layers: a library includes only its own layer or the layers below it
  (platform, kqprotocol -> common, kite2d -> skin, media, gopherbash -> hall, avclient, setup, webwindows).
- The room client: its core includes neither the room window's folder (ui) nor a panel folder;
  a panel folder includes no sibling panel folder (it reaches the room through ui's host).
- No two folders include each other, directly or round a loop; inside the room client's core every
  folder counts (the directory a file lies in, at any depth), so its subfolders form layers too.

usage: check-includes.py [ROOT]   (default: the tree this script lives in)
Prints one line per broken rule and exits 1; exits 0 when the tree keeps every rule.
"""

import os
import re
import sys
from collections import defaultdict

# Lower number = lower layer. Folders not named here (tests, bench, fuzz, resources) sit above all.
LAYERS = {
    "platform": 0, "kqprotocol": 0,
    "common": 1, "kite2d": 1,
    "skin": 2, "media": 2, "gopherbash": 2,
    "hall": 3, "avclient": 3, "setup": 3, "webwindows": 3,
}
ROOM_CLIENT = "avclient"
ROOM_CORE = "core"
ROOM_WINDOW = "ui"
PANEL_FOLDERS = ("chat", "gifts", "games")

SOURCE = re.compile(r"\.(h|hpp|c|cc|cpp|def|inc)$")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.MULTILINE)
SKIPPED_DIRS = {"build", "node_modules"}


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d not in SKIPPED_DIRS)
        for name in sorted(files):
            if SOURCE.search(name):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


class Resolver:
    """Finds the file an include names as the compiler would: beside the includer, in one of its
    parent folders (a library's own root), or under a library's include/ folder."""

    def __init__(self, files):
        self.files = set(files)
        self.by_tail = defaultdict(list)
        for f in files:
            marker = f.find("/include/")
            if marker >= 0:
                self.by_tail[f[marker + len("/include/"):]].append(f)

    def resolve(self, includer, name):
        folder = os.path.dirname(includer)
        while True:
            candidate = os.path.normpath(os.path.join(folder, name)).replace(os.sep, "/")
            if candidate in self.files:
                return candidate
            if not folder:
                break
            folder = os.path.dirname(folder)
        found = self.by_tail.get(name)
        return found[0] if found else None  # None: a system or generated header


def unit_of(path):
    """The folder the rules speak of: the top-level library, or the room client's first-level folder."""
    parts = path.split("/")
    if parts[0] == ROOM_CLIENT and len(parts) > 2:
        return ROOM_CLIENT + "/" + parts[1]
    return parts[0]


def core_folder(path):
    """The directory a file of the room client's core lies in, or None for a file outside the core."""
    if not path.startswith(ROOM_CLIENT + "/" + ROOM_CORE + "/"):
        return None
    return os.path.dirname(path)


def broken_rule(source, target):
    if source == target:
        return None
    top_s, top_t = source.split("/")[0], target.split("/")[0]
    if top_s != top_t:
        if top_s not in LAYERS:
            return None
        if top_t not in LAYERS:
            return f"{top_s} includes {top_t}, which is no library"
        if LAYERS[top_t] > LAYERS[top_s]:
            return f"{top_s} includes {top_t}, a layer above it"
        if LAYERS[top_t] == LAYERS[top_s]:
            return f"{top_s} includes {top_t}, a library beside it"
        return None
    if top_s != ROOM_CLIENT:
        return None
    folder_s, folder_t = source.split("/", 1)[-1], target.split("/", 1)[-1]
    if folder_s == ROOM_CORE and (folder_t == ROOM_WINDOW or folder_t in PANEL_FOLDERS):
        return f"the room client's core includes {folder_t}/"
    if folder_s in PANEL_FOLDERS and folder_t in PANEL_FOLDERS:
        return f"the panel folder {folder_s}/ includes its sibling {folder_t}/"
    return None


def loops(edges):
    """Folder loops: strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return groups


class FolderGraph:
    """Which folder includes which, with the first include that shows each edge."""

    def __init__(self):
        self.edges = defaultdict(set)
        self.examples = {}

    def add(self, source, target, where):
        if source is None or target is None or source == target:
            return
        self.edges[source].add(target)
        self.examples.setdefault((source, target), where)

    def loop_reports(self):
        reports = []
        for group in loops(self.edges):
            links = [f"{a} -> {b} ({self.examples[(a, b)]})" for a in group for b in group if (a, b) in self.examples]
            reports.append("folder loop: " + ", ".join(group) + "; " + "; ".join(links))
        return reports


def check(root):
    files = list(source_files(root))
    resolver = Resolver(files)
    problems = []
    units = FolderGraph()
    core_folders = FolderGraph()
    for f in files:
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as handle:
            text = handle.read()
        for match in INCLUDE.finditer(text):
            target = resolver.resolve(f, match.group(1))
            if target is None:
                continue
            line = text.count("\n", 0, match.start()) + 1
            source_unit, target_unit = unit_of(f), unit_of(target)
            rule = broken_rule(source_unit, target_unit)
            if rule:
                problems.append(f'{f}:{line}: #include "{match.group(1)}": {rule}')
            units.add(source_unit, target_unit, f"{f}:{line}")
            core_folders.add(core_folder(f), core_folder(target), f"{f}:{line}")
    return problems + units.loop_reports() + core_folders.loop_reports()


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check(os.path.abspath(root))
    for p in problems:
        print(p)
    if problems:
        print(f"check-includes: {len(problems)} broken include rule(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
