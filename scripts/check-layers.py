#!/usr/bin/env python3
"""Fails when an include of src/ points up the layers.

The layers are the table under "## Layers" of docs/ARCHITECTURE.md: a row a layer, from the
bottom, its folders in backquotes. A file includes headers of its own layer and of the layers
below. A folder's windows (<folder>/ui/) stand on their folder's floor: they include what the
folder may, the Qt glue (platform/qt/) and the windows of folders on the same floor or below; a
file outside the windows includes no window's header. A program's main file stands above every
layer. vyn/ is the other program: it stands on platform/ alone, and nothing of qorvel includes it.

Usage: scripts/check-layers.py
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
MAP = ROOT / "docs" / "ARCHITECTURE.md"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
MAIN = re.compile(r"^int main\(", re.M)
FOLDER = re.compile(r"`([a-z_]+(?:/[a-z_]+)*)/`")
QT_GLUE = "platform/qt"
WINDOWS = "ui"
OTHER_PROGRAM = "vyn"


def floors():
    """Each folder of the layer table with its floor, from 0 at the bottom."""
    text = MAP.read_text(encoding="utf-8")
    start = text.find("## Layers")
    if start < 0:
        sys.exit(f"{MAP.relative_to(ROOT)} has no section \"## Layers\"")
    found = {}
    rows = [line for line in text[start:].split("\n## ", 1)[0].splitlines() if line.startswith("|")]
    for floor, row in enumerate(rows[2:]):  # after the header and its rule
        for folder in FOLDER.findall(row.split("|")[2]):
            if folder != QT_GLUE:
                found[folder] = floor
    if not found:
        sys.exit(f"the layer table of {MAP.relative_to(ROOT)} names no folder")
    return found


def place(path, known):
    """(folder, floor, is a window) of a path below src/; None for a folder the table lacks."""
    parts = pathlib.PurePosixPath(path).parts[:-1]
    if parts[:1] == (OTHER_PROGRAM,):
        return OTHER_PROGRAM, None, False
    window = WINDOWS in parts or "/".join(parts[:2]) == QT_GLUE
    if window:
        parts = parts[: parts.index(WINDOWS)] if WINDOWS in parts else parts[:1]
    for length in range(len(parts), 0, -1):
        folder = "/".join(parts[:length])
        if folder in known:
            return folder, known[folder], window
    return None


def problem(source, target, known):
    """Why the include of target (a path below src/) by source points up, or None."""
    there = place(target, known)
    here = place(source, known)
    if here is None:
        return f"{pathlib.PurePosixPath(source).parent}/ is in no layer of {MAP.relative_to(ROOT)}"
    if there is None:
        return None  # not a header of src/ (a generated form, a header beside the file)
    if (here[0] == OTHER_PROGRAM) != (there[0] == OTHER_PROGRAM):
        return "vyn/ and qorvel share platform/ alone" if there[0] != "platform" else None
    if here[0] == OTHER_PROGRAM:
        return None
    if there[2] and not here[2]:
        return f"{there[0]}/'s windows are above {here[0]}/, which is no window"
    if there[1] > here[1]:
        return f"{there[0]}/ is above {here[0]}/"
    return None


def main():
    known = floors()
    upward = []
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        source = path.relative_to(SRC).as_posix()
        text = path.read_text(encoding="utf-8", errors="replace")
        if MAIN.search(text):
            continue
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if not (SRC / target).is_file():
                continue
            why = problem(source, target, known)
            if why:
                line = text.count("\n", 0, match.start()) + 1
                upward.append(f"src/{source}:{line}: includes {target}: {why}")
    for entry in upward:
        print(entry)
    if upward:
        print(f"{len(upward)} includes point up the layers of {MAP.relative_to(ROOT)}", file=sys.stderr)
        return 1
    print(f"no include of src/ points up the layers ({len(known)} folders)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
