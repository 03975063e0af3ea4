#!/usr/bin/env python3
"""Renames the data members `name_` declared in one folder to `m_name`, with every use the build
compiles, by clang-tidy's readability-identifier-naming.

usage: rename-members.py <folder> [build folder, default build]

Needs a configured and built tree (compile_commands.json, generated headers, ninja's header
dependencies). Only declarations inside <folder> are renamed; their uses are renamed in every file
of the translation units that include them. Uses the build does not see (files compiled outside
the compile database) show as build errors afterwards.
"""

import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

import yaml

CONFIG = """{CheckOptions: [
    {key: readability-identifier-naming.MemberPrefix, value: m_},
    {key: readability-identifier-naming.MemberIgnoredRegexp, value: '^(m_.*|.*[^_])$'}]}"""
# g++-only flags and g++'s precompiled headers mean nothing to clang.
GCC_ONLY = re.compile(r"-Winvalid-pch|-include \S*cmake_pch\S*|-Werror\S*|-Wno-error=\S+")


def clang_database(build, into):
    entries = json.load(open(os.path.join(build, "compile_commands.json")))
    for e in entries:
        e["command"] = GCC_ONLY.sub("", e["command"]) + " -Wno-unknown-warning-option"
    with open(os.path.join(into, "compile_commands.json"), "w") as out:
        json.dump(entries, out)
    return entries


def units_including(build, folder, entries):
    """The compiled sources whose objects depend on a file of the folder (ninja's deps log)."""
    log = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True, check=True).stdout
    prefix = os.path.relpath(folder, build) + "/"
    objects, current = set(), None
    for line in log.splitlines():
        if line and not line.startswith(" "):
            current = line.split(":")[0]
        elif current and line.strip().startswith(prefix):
            objects.add(current)
    output = re.compile(r" -o (\S+) ")
    return sorted(e["file"] for e in entries if output.search(e["command"]) and
                  output.search(e["command"]).group(1) in objects)


def tidy(unit, database, folder, fixes):
    subprocess.run(["clang-tidy", "-quiet", "-p", database, "-checks=-*,readability-identifier-naming",
                    "-config=" + CONFIG, "-header-filter=^" + re.escape(folder) + "/",
                    "-export-fixes=" + fixes, unit], capture_output=True, check=False)
    if not os.path.exists(fixes):
        return []
    return yaml.safe_load(open(fixes)).get("Diagnostics") or []


def rename_in_comments(folder, renamed):
    """Comments name members too; clang-tidy leaves them."""
    word = re.compile(r"\b(" + "|".join(sorted(renamed)) + r")_\b")
    tracked = subprocess.run(["git", "ls-files", "--", folder], capture_output=True, text=True,
                             check=True, cwd=folder).stdout.split()
    for name in tracked:
        path = os.path.join(folder, name)
        if not re.search(r"\.(h|hpp|c|cc|cpp|def|inc)$", path):
            continue
        text = open(path, encoding="utf-8").read()
        lines = [word.sub(r"m_\1", line) if "//" in line else line for line in text.split("\n")]
        if "\n".join(lines) != text:
            open(path, "w", encoding="utf-8").write("\n".join(lines))


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    folder = os.path.join(root, sys.argv[1].rstrip("/"))
    build = os.path.join(root, sys.argv[2] if len(sys.argv) > 2 else "build")
    with tempfile.TemporaryDirectory() as work:
        entries = clang_database(build, work)
        units = units_including(build, folder, entries)
        print(f"rename-members: {len(units)} translation units", file=sys.stderr)
        edits = defaultdict(set)  # file -> {(offset, length, text)}
        names = set()
        with concurrent.futures.ThreadPoolExecutor(int(os.environ.get("JOBS", "4"))) as pool:
            results = pool.map(lambda n: tidy(units[n], work, folder, os.path.join(work, f"{n}.yaml")),
                               range(len(units)))
            for diagnostics in results:
                for d in diagnostics:
                    message = d["DiagnosticMessage"]
                    if not os.path.realpath(message["FilePath"]).startswith(folder + "/"):
                        continue  # a member declared elsewhere: its own folder's turn
                    names.add(message["Message"])
                    for r in message.get("Replacements") or []:
                        # One header reached through two include paths must be edited once.
                        path = os.path.realpath(r["FilePath"])
                        edits[path].add((r["Offset"], r["Length"], r["ReplacementText"]))
        for path, changes in edits.items():
            data = open(path, "rb").read()
            for offset, length, text in sorted(changes, reverse=True):
                data = data[:offset] + text.encode() + data[offset + length:]
            open(path, "wb").write(data)
        renamed = {m.group(1) for m in (re.search(r"'(\w+)_'", n) for n in names) if m}
        if renamed:
            rename_in_comments(folder, renamed)
        for n in sorted(renamed):
            print(f"{n}_ -> m_{n}")
        print(f"rename-members: {len(names)} members, {len(edits)} files", file=sys.stderr)


if __name__ == "__main__":
    main()
