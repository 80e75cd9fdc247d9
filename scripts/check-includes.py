#!/usr/bin/env python3
"""The include graph of src/ against the libraries' layers.

Reads the entries of cmake/NwtLibraries.cmake (a layer, folders and allowed links per library)
and every #include "..." line of src/, prints the graph of folders and fails when
- a file includes a header of a library its own library may not use: an arrow back up (into a
  higher layer, or into a library whose entry comes after its own) or sideways (between libraries
  that do not use each other);
- folders of different libraries include each other in a circle;
- a folder under src/ holds sources but no entry names it;
- the Libraries table of ARCHITECTURE.md does not list the entries as they are written.
Includes the entries mark as known (nwt_known_include) are listed and pass. Circles between the
files of one library are listed; --strict-files makes them fail too.

Usage: check-includes.py [--strict-files] [PROJECT_FOLDER]
"""

import argparse
import os
import re
import sys
from collections import defaultdict

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class Entry:
    def __init__(self, name, index, layer, folders, files, uses):
        self.name = name
        self.index = index
        self.layer = layer
        self.folders = folders
        self.files = files
        self.uses = uses

    def rank(self):
        return (self.layer, self.index)


def cmake_commands(text):
    """Yields (command, [arguments]) of a CMake file: quoted arguments and comments as CMake reads
    them, enough for the entries' file."""
    i, n = 0, len(text)
    name, args, depth, word = None, [], 0, None

    def flush():
        nonlocal word
        if word is not None and name is not None:
            args.append(word)
        word = None

    while i < n:
        c = text[i]
        if c == "#":
            flush()
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == '"':
            j = i + 1
            value = []
            while j < n and text[j] != '"':
                if text[j] == "\\" and j + 1 < n:
                    j += 1
                value.append(text[j])
                j += 1
            word = (word or "") + "".join(value)
            i = j + 1
            continue
        if c == "(":
            if depth == 0:
                name = (word or "").strip().lower()
                word, args = None, []
            else:
                word = (word or "") + c
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                flush()
                yield name, args
                name, args = None, []
            else:
                word = (word or "") + c
        elif c.isspace():
            if depth > 0:
                flush()
            elif word is not None:
                word = word.strip() or None
        else:
            word = (word or "") + c
        i += 1


def keyword_lists(args, keywords):
    found = {k: [] for k in keywords}
    current = None
    for arg in args[1:]:
        if arg in keywords:
            current = arg
        elif current is not None:
            found[current].append(arg)
    return found


def read_entries(path):
    entries, known = [], []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for command, args in cmake_commands(text):
        if command == "nwt_library_layer" and args:
            lists = keyword_lists(args, ("LAYER", "FOLDERS", "FILES", "USES"))
            entries.append(Entry(args[0], len(entries), int(lists["LAYER"][0]), lists["FOLDERS"],
                                 lists["FILES"], lists["USES"]))
        elif command == "nwt_known_include":
            lists = keyword_lists([""] + args, ("FROM", "TO", "BECAUSE"))
            known.append((lists["FROM"][0], lists["TO"][0], " ".join(lists["BECAUSE"])))
    return entries, known


def source_files(src):
    files = []
    for folder, subfolders, names in os.walk(src):
        subfolders.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                files.append(os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/"))
    return files


def folder_of(path):
    return os.path.dirname(path)


def resolve(src, including, target):
    """The file under src/ an include names, as the compiler finds it: beside the including file
    first, then from src/ (the libraries' include folder). None for a header outside src/."""
    for base in (folder_of(including), ""):
        candidate = os.path.normpath(os.path.join(base, target)).replace(os.sep, "/")
        if not candidate.startswith("../") and os.path.isfile(os.path.join(src, candidate)):
            return candidate
    return None


def strongly_connected(nodes, edges):
    """Tarjan's components of more than one node, each sorted, in a stable order."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]
    sys.setrecursionlimit(max(10000, 4 * len(nodes)))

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
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return sorted(result)


def file_unit(path, all_files):
    """A class's header and sources are one unit: stem.h, stem.cpp and stem_part.cpp (a class whose
    implementation is split by concern)."""
    stem = os.path.splitext(path)[0]
    if path.endswith((".cpp", ".cc")) and "_" in os.path.basename(stem):
        whole = stem.rsplit("_", 1)[0]
        if whole + ".h" in all_files and stem + ".h" not in all_files:
            return whole
    return stem


def read_architecture_table(path):
    """Rows of the table under "## Libraries": (layer, library, folders cell, names it may link)."""
    rows = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    inside = False
    for line in lines:
        if line.startswith("## "):
            inside = line.strip() == "## Libraries"
            continue
        if not inside or not line.startswith("|"):
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 4 or not cells[0].isdigit():
            continue
        names = re.findall(r"`([^`]+)`", cells[1])
        rows.append((int(cells[0]), names[-1] if names else cells[1], cells[2],
                     re.findall(r"`([^`]+)`", cells[3])))
    return rows


def compare_table(entries, rows):
    problems = []
    table_names = [row[1] for row in rows]
    entry_names = [entry.name for entry in entries]
    for name in entry_names:
        if name not in table_names:
            problems.append(f"ARCHITECTURE.md's Libraries table has no row for {name}")
    for name in table_names:
        if name not in entry_names:
            problems.append(f"ARCHITECTURE.md's Libraries table has a row for {name}, which has no entry")
    by_name = {entry.name: entry for entry in entries}
    for layer, name, folders, uses in rows:
        entry = by_name.get(name)
        if entry is None:
            continue
        if layer != entry.layer:
            problems.append(f"ARCHITECTURE.md puts {name} in layer {layer}, its entry in layer {entry.layer}")
        if sorted(uses) != sorted(entry.uses):
            problems.append(f"ARCHITECTURE.md says {name} may link {' '.join(uses) or 'nothing'}, "
                            f"its entry {' '.join(entry.uses) or 'nothing'}")
        declared = entry.folders + entry.files
        if declared and sorted(f.strip() for f in folders.split(",")) != sorted(declared):
            problems.append(f"ARCHITECTURE.md gives {name} the folders \"{folders}\", "
                            f"its entry {', '.join(declared)}")
    shown = [name for name in table_names if name in by_name]
    if not problems and shown != [name for name in entry_names if name in shown]:
        problems.append("ARCHITECTURE.md's Libraries table lists the libraries in another order than the entries")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("project", nargs="?", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--strict-files", action="store_true", help="fail on include circles between files")
    options = parser.parse_args()

    project = options.project
    src = os.path.join(project, "src")
    entries, known = read_entries(os.path.join(project, "cmake", "NwtLibraries.cmake"))
    by_name = {entry.name: entry for entry in entries}
    folder_owner, file_owner = {}, {}
    for entry in entries:
        for folder in entry.folders:
            folder_owner[folder] = entry
        for path in entry.files:
            file_owner[path] = entry

    def owner(path):
        return file_owner.get(path) or folder_owner.get(folder_of(path))

    files = source_files(src)
    all_files = set(files)
    problems, notes = [], []
    unowned = sorted({folder_of(path) or "." for path in files if owner(path) is None})
    for folder in unowned:
        problems.append(f"src/{folder} holds sources, but no entry names the folder")

    folder_edges = defaultdict(lambda: defaultdict(int))
    circle_edges = defaultdict(set)
    unit_edges = defaultdict(set)
    known_seen = set()
    for path in files:
        mine = owner(path)
        with open(os.path.join(src, path), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(src, path, match.group(1))
            if target is None:
                continue
            theirs = owner(target)
            exception = next((k for k in known if k[0] == folder_of(path) and k[1] == target), None)
            if folder_of(target) != folder_of(path):
                folder_edges[folder_of(path)][folder_of(target)] += 1
                # A known include waits for its move; the circle it closes is not a new one.
                if not exception:
                    circle_edges[folder_of(path)].add(folder_of(target))
            if file_unit(target, all_files) != file_unit(path, all_files):
                unit_edges[file_unit(path, all_files)].add(file_unit(target, all_files))
            if mine is None or theirs is None or theirs is mine or theirs.name in mine.uses:
                continue
            if exception:
                known_seen.add(exception)
                continue
            where = f"src/{path}:{number} includes {target}"
            if theirs.rank() > mine.rank():
                problems.append(f"{where}: an arrow back up, {mine.name} (layer {mine.layer}) "
                                f"into {theirs.name} (layer {theirs.layer})")
            else:
                problems.append(f"{where}: {mine.name} may not use {theirs.name} "
                                f"(its entry allows {' '.join(mine.uses) or 'nothing'})")
    for exception in known:
        if exception in known_seen:
            notes.append(f"known: src/{exception[0]} includes {exception[1]}: {exception[2]}")
        else:
            notes.append(f"stale: src/{exception[0]} no longer includes {exception[1]}; remove its "
                         "nwt_known_include")

    folders = sorted({folder_of(path) for path in files})
    for circle in strongly_connected(folders, circle_edges):
        libraries = sorted({folder_owner[f].name for f in circle if f in folder_owner})
        text = " <-> ".join(circle)
        if len(libraries) > 1:
            problems.append(f"the folders {text} include each other in a circle across {', '.join(libraries)}")
        else:
            notes.append(f"inside {', '.join(libraries)} the folders {text} include each other")

    file_circles = strongly_connected(set(unit_edges) | {u for t in unit_edges.values() for u in t}, unit_edges)
    for circle in file_circles:
        text = f"files include each other in a circle: {', '.join(circle)}"
        (problems if options.strict_files else notes).append(text)

    architecture = os.path.join(project, "ARCHITECTURE.md")
    if os.path.isfile(architecture):
        problems.extend(compare_table(entries, read_architecture_table(architecture)))

    def rank_of(folder):
        entry = folder_owner.get(folder)
        return (entry.layer, entry.index, folder) if entry else (99, 0, folder)

    print("Folders of src/ with their library, layer and the folders they include (number of lines):")
    for folder in sorted(folders, key=rank_of):
        names = sorted({e.name for p in files if folder_of(p) == folder for e in [owner(p)] if e},
                       key=lambda name: by_name[name].index)
        layer = folder_owner[folder].layer if folder in folder_owner else "?"
        targets = " ".join(f"{t}({c})" for t, c in sorted(folder_edges[folder].items(), key=lambda i: rank_of(i[0])))
        print(f"  {layer}  {folder or '.'} [{', '.join(names) or 'no entry'}] -> {targets or '-'}")
    print(f"{len(files)} files, {sum(len(t) for t in unit_edges.values())} includes between classes, "
          f"{len(file_circles)} circles between files")
    for note in notes:
        print(f"note: {note}")
    for problem in problems:
        print(f"error: {problem}")
    if problems:
        print(f"The include graph breaks the layers: {len(problems)} errors")
        return 1
    print("The include graph keeps the layers.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
