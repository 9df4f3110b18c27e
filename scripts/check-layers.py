#!/usr/bin/env python3
"""Checks the layers of docs/ARCHITECTURE.md against the includes of src/. It fails when

1. an include points up the layers,
2. a library includes a header of a library it does not link (directly or through the libraries
   it links), as the CMakeLists.txt files say, or
3. a file outside platform/ includes a header of the operating system's own interfaces, SQLite,
   libcurl, iconv, ICU, X11 or the loader of shared libraries.

The layers are the table under "## Layers" of docs/ARCHITECTURE.md: a row a layer, from the
bottom, its folders in backquotes. A file includes headers of its own layer and of the layers
below. A folder's windows (<folder>/ui/) stand on their folder's floor: they include what the
folder may, the Qt glue (platform/qt/) and the windows of folders on the same floor or below; a
file outside the windows includes no window's header. A program's main file stands above every
layer. vyn/ is the other program: it stands on platform/ alone, and nothing of qorvel includes it.

Usage: scripts/check-layers.py
"""
import os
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
# Either spelling of an include: <...> or "..." (a quoted name not found beside the file is looked
# for where <...> looks).
SYSTEM_HEADER = re.compile(
    r'#\s*include\s*[<"](fcntl|unistd|dlfcn|sqlite3|iconv|poll|termios|dirent|netdb|spawn|sched|pthread|signal|'
    r'semaphore|strings|time)\.h[>"]'
    r'|#\s*include\s*[<"]csignal[>"]'
    r'|#\s*include\s*[<"](sys|netinet|arpa|curl|X11|unicode|linux)/')
LINK = re.compile(r"target_link_libraries\((\w+)\s+([^)]*)\)", re.S)
# Headers that need no library: a library below may be included without linking it.
HEADER_ONLY = {"platform/format_text.h"}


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


def library_of(path):
    """The library a file of src/ belongs to; None for vyn/ (its own libraries) and programs."""
    parts = path.split("/")
    if parts[0] == "vyn" or path == "app/qorvel_main.cpp":
        return None
    if parts[0] == "platform":
        return "platform_qt" if parts[1] == "qt" else "platform"
    if parts[0] == "core" and parts[1] == "records":
        return "core_records"
    if len(parts) > 2 and parts[1] == "ui":
        return parts[0] + "_ui"
    return parts[0]


def linked_libraries():
    links = {}
    for folder, _, files in os.walk(SRC):
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as cmake:
            for match in LINK.finditer(cmake.read()):
                words = match.group(2).split()
                links.setdefault(match.group(1), set()).update(
                    w for w in words if re.fullmatch(r"[a-z_]+", w) and w not in ("PUBLIC", "PRIVATE"))
    return links


def reachable(library, links):
    seen = {library}
    stack = [library]
    while stack:
        for linked in links.get(stack.pop(), ()):
            if linked not in seen:
                seen.add(linked)
                stack.append(linked)
    return seen


def unlinked(source, target, links):
    """Why the include of target by source reaches a library source does not link, or None."""
    library, other = library_of(source), library_of(target)
    if not library or not other or target in HEADER_ONLY or other in reachable(library, links):
        return None
    return f"{library} includes a header of {other}, which it does not link"


def system_headers(source, text):
    """The lines of a file outside platform/ that include a system or foreign library's header."""
    if source.startswith("platform/"):
        return []
    return [f"src/{source}:{number}: a system header outside platform/: {line.strip()}"
            for number, line in enumerate(text.splitlines(), 1) if SYSTEM_HEADER.match(line.strip())]


def main():
    known = floors()
    links = linked_libraries()
    upward = []
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        source = path.relative_to(SRC).as_posix()
        text = path.read_text(encoding="utf-8", errors="replace")
        upward += system_headers(source, text)
        if MAIN.search(text):
            continue
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if not (SRC / target).is_file():
                continue
            why = problem(source, target, known) or unlinked(source, target, links)
            if why:
                line = text.count("\n", 0, match.start()) + 1
                upward.append(f"src/{source}:{line}: includes {target}: {why}")
    for entry in upward:
        print(entry)
    if upward:
        print(f"{len(upward)} includes break the layers of {MAP.relative_to(ROOT)}", file=sys.stderr)
        return 1
    print(f"no include of src/ breaks the layers ({len(known)} folders)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
