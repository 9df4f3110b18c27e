#!/usr/bin/env python3
"""Checks two claims of docs/ARCHITECTURE.md against src/:

1. Only platform/ includes the headers of the operating system's own interfaces, SQLite, libcurl,
   iconv, ICU, X11 and the loader of shared libraries.
2. A library includes headers only of itself and of the libraries it links (directly or through
   them), as its CMakeLists.txt says: no include points past the layers.

Prints each offending line and exits 1; exits 0 when both hold."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
SYSTEM_HEADER = re.compile(
    r'#\s*include\s*<(fcntl|unistd|dlfcn|sqlite3|iconv|poll|termios|dirent|netdb|spawn|sched|pthread|signal|time)\.h>'
    r'|#\s*include\s*<(sys|netinet|arpa|curl|X11|unicode)/')
INCLUDE = re.compile(r'#\s*include\s*"([^"]+)"')
LINK = re.compile(r'target_link_libraries\((\w+)\s+([^)]*)\)', re.S)
# Headers that need no library: a library below may be included without linking it.
HEADER_ONLY = {"platform/format_text.h"}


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
    for folder, _, files in os.walk(ROOT):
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


def main():
    links = linked_libraries()
    faults = []
    for folder, _, files in os.walk(ROOT):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.relpath(os.path.join(folder, name), ROOT).replace(os.sep, "/")
            library = library_of(path)
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as source:
                lines = source.readlines()
            for number, line in enumerate(lines, 1):
                if not path.startswith("platform/") and SYSTEM_HEADER.match(line.strip()):
                    faults.append(f"src/{path}:{number}: a system header outside platform/: {line.strip()}")
                include = INCLUDE.match(line.strip())
                if not library or not include or not os.path.isfile(os.path.join(ROOT, include.group(1))):
                    continue
                other = library_of(include.group(1))
                if other and include.group(1) not in HEADER_ONLY and other not in reachable(library, links):
                    faults.append(f"src/{path}:{number}: {library} includes {include.group(1)} of {other}, "
                                  "which it does not link")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
