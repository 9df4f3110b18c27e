#!/usr/bin/env python3
"""Fails when two files of one compile batch define a file-local function of the same name.

The libraries and the test programs compile their files in batches: one generated file includes
several source files (cmake/QorvelBatchFiles.cmake). Helpers in an unnamed namespace (or static) of
two files then live in one translation unit. Two such helpers with the same name and parameters
stop the compile, but with different parameters they become overloads of each other, and a call
meant for one may silently pick the other. Such a pair gets distinct names (or one of the files
compiles alone, see QORVEL_UNITY_ALONE in cmake/QorvelUnity.cmake).

The files are laid out by clang-format, so a namespace's contents start in the first column and an
unnamed namespace ends with "}  // namespace": the helpers are the functions defined there.

Usage: scripts/check-batch-helpers.py <build folder>          (every batch of a configured tree)
       scripts/check-batch-helpers.py --stamp <file> <batch>...  (the build's check of a target's
                                                                   batches; writes <file> on success)
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^#include "(.+)"$')
OPEN_NAMESPACE = re.compile(r"^(?:inline )?namespace(?: ([\w:]+))? \{")
CLOSE_NAMESPACE = re.compile(r"^\}  // namespace")
# A function's first line: return type, name and the opening parenthesis, in the first column.
FUNCTION = re.compile(r"^(?=\S)(static )?(?:inline |constexpr |\[\[\w+\]\] )*[\w:<>,*& ]*?[\w>*&]\s+[*&]*(~?\w+)\(")
NOT_A_FUNCTION = re.compile(r"^(?:using|typedef|struct|class|enum|union|return|namespace|template|friend|extern)\b")


def helpers(path):
    """The names of the file-local functions a source file defines, with their namespaces."""
    names = {}
    stack = []
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    for number, line in enumerate(lines, 1):
        opening = OPEN_NAMESPACE.match(line)
        if opening:
            stack.append(opening.group(1) or "")
            continue
        if CLOSE_NAMESPACE.match(line):
            if stack:
                stack.pop()
            continue
        if NOT_A_FUNCTION.match(line) or "=" in line.split("(")[0]:
            continue
        match = FUNCTION.match(line)
        if not match or "operator" in line.split("(")[0]:
            continue
        local = match.group(1) is not None or "" in stack
        if not local:
            continue
        # A declaration ends with ";" before any "{"; a definition has a body.
        rest = " ".join(lines[number - 1 : number + 8])
        body, semicolon = rest.find("{"), rest.find(";")
        if body < 0 or (0 <= semicolon < body):
            continue
        scope = "::".join(name for name in stack if name)
        names.setdefault((scope, match.group(2)), number)
    return names


def main():
    stamp = None
    if len(sys.argv) > 3 and sys.argv[1] == "--stamp":
        stamp = pathlib.Path(sys.argv[2])
        batches = [pathlib.Path(batch) for batch in sys.argv[3:]]
    elif len(sys.argv) == 2:
        batches = sorted(pathlib.Path(sys.argv[1]).glob("**/*_batches/batch_*.cpp"))
        if not batches:
            sys.exit(f"no batch files under {sys.argv[1]}: configure the tree first")
    else:
        sys.exit(__doc__)
    clashes = []
    for batch in batches:
        seen = {}
        for line in batch.read_text().splitlines():
            included = INCLUDE.match(line)
            if not included:
                continue
            candidates = [ROOT / folder / included.group(1) for folder in ("src", "tests", "bench", "tools")]
            source = next((path for path in candidates if path.is_file()), None)
            if source is None:
                continue
            for key, number in helpers(source).items():
                if key in seen and seen[key][0] != source:
                    first, first_number = seen[key]
                    name = "::".join(part for part in key if part)
                    clashes.append(
                        f"{batch}: {name} is defined in "
                        f"{first.relative_to(ROOT)}:{first_number} and {source.relative_to(ROOT)}:{number}"
                    )
                else:
                    seen.setdefault(key, (source, number))
    for clash in clashes:
        print(clash)
    if clashes:
        print(
            "File-local functions of one name in one compile batch are overloads of each other: "
            "give them distinct names.",
            file=sys.stderr,
        )
        return 1
    if stamp:
        stamp.write_text("")
    else:
        print(f"{len(batches)} compile batches: no two files share a file-local function name")
    return 0


if __name__ == "__main__":
    sys.exit(main())
