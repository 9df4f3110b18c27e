#!/usr/bin/env python3
"""Names the functions of src/ that no program, test, benchmark or tool reaches.

Reads every object file of a built tree and follows the references between functions, as the
relocations of the object files give them: from the program's entry points and from every table of
data (virtual tables, static initialisers, Qt's meta objects, the test registrations), a function
reaches the functions it calls or takes the address of. The libraries compile with -fPIC, so a call
to a function of external linkage stays a call even inside one compile batch: none of them
disappears into its caller. A function of src/ reached by nothing is dead, unless it is listed in
scripts/unreached-exceptions.txt with the reason it is kept.

A function defined in its class body (or inline in a header, or a template) that nothing calls
makes no machine code, so the object files cannot tell of it. The sources can: a function (or
function-like macro) that src/ defines and that no line of src/, tests/, bench/ or tools/ names
apart from its definitions is dead too. Comments do not count as naming it; texts in quotes do, as
a name given as text may be looked up by that text. An override is left out: the class it
overrides names it.

The check fails on a dead function not in the list, and on a listed one that is reached again (or
gone), so the list stays short and true.

Usage: scripts/check-unreached.py <build folder>
"""
import collections
import multiprocessing
import os
import pathlib
import re
import struct
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
EXCEPTIONS = ROOT / "scripts" / "unreached-exceptions.txt"

SHT_SYMTAB, SHT_RELA, SHT_SYMTAB_SHNDX = 2, 4, 18
SHF_ALLOC = 2
STT_FUNC, STT_SECTION = 2, 3
STB_LOCAL = 0
SHN_UNDEF, SHN_XINDEX = 0, 0xFFFF
R_X86_64_PC32, R_X86_64_PLT32 = 2, 4
# Sections that name every function without calling any: unwinding tables.
NOT_REFERENCES = (".eh_frame", ".debug", ".note", ".comment", ".gcc_except_table")


def read_object(path):
    """Functions and references of one ELF64 object file.

    Returns (functions, references): functions maps a node (section, address) to its names and
    whether it is global; references lists (source node or None for data, target) where target is
    ("node", node) or ("name", symbol name).
    """
    data = pathlib.Path(path).read_bytes()
    if data[:4] != b"\x7fELF" or data[4] != 2:
        return {}, []
    shoff = struct.unpack_from("<Q", data, 0x28)[0]
    shnum, shstrndx = struct.unpack_from("<HH", data, 0x3C)
    first = struct.unpack_from("<IIQQQQIIQQ", data, shoff)
    if shnum == 0:
        shnum = first[5]
    if shstrndx == SHN_XINDEX:
        shstrndx = first[6]
    sections = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + 64 * i) for i in range(shnum)]

    def text(table_offset, offset):
        end = data.index(b"\0", table_offset + offset)
        return data[table_offset + offset : end].decode("utf-8", "replace")

    names_offset = sections[shstrndx][4]
    section_names = [text(names_offset, s[0]) for s in sections]
    symtab_index = next((i for i, s in enumerate(sections) if s[1] == SHT_SYMTAB), None)
    if symtab_index is None:
        return {}, []
    symtab = sections[symtab_index]
    strings_offset = sections[symtab[6]][4]
    extended = next((s for s in sections if s[1] == SHT_SYMTAB_SHNDX and s[6] == symtab_index), None)
    symbols = []
    for index, (name, info, _other, shndx, value, size) in enumerate(
        struct.iter_unpack("<IBBHQQ", data[symtab[4] : symtab[4] + symtab[5]])
    ):
        if shndx == SHN_XINDEX and extended:
            shndx = struct.unpack_from("<I", data, extended[4] + 4 * index)[0]
        symbols.append((text(strings_offset, name), info >> 4, info & 0xF, shndx, value, size))

    functions = {}
    spans = collections.defaultdict(list)  # section -> [(start, end, node)]
    for name, bind, kind, shndx, value, size in symbols:
        if kind != STT_FUNC or shndx == SHN_UNDEF:
            continue
        node = (shndx, value)
        names, is_global = functions.get(node, ([], False))
        names.append(name)
        functions[node] = (names, is_global or bind != STB_LOCAL)
        spans[shndx].append((value, value + max(size, 1), node))
    for section in spans.values():
        section.sort()

    def containing(shndx, offset):
        for start, end, node in spans.get(shndx, ()):
            if start <= offset < end:
                return node
        return None

    references = []
    for s in sections:
        if s[1] != SHT_RELA or s[7] >= len(sections):
            continue
        target_section = sections[s[7]]
        target_name = section_names[s[7]]
        if not target_section[2] & SHF_ALLOC or target_name.startswith(NOT_REFERENCES):
            continue
        for offset, info, addend in struct.iter_unpack("<QQq", data[s[4] : s[4] + s[5]]):
            symbol = symbols[info >> 32]
            kind, shndx = symbol[2], symbol[3]
            source = containing(s[7], offset)
            if kind == STT_SECTION:
                where = addend + (4 if info & 0xFFFFFFFF in (R_X86_64_PC32, R_X86_64_PLT32) else 0)
                node = containing(shndx, where)
                if node is not None and node != source:
                    references.append((source, ("node", node)))
            elif symbol[1] == STB_LOCAL and kind == STT_FUNC:
                node = (shndx, symbol[4])
                if node != source:
                    references.append((source, ("node", node)))
            elif symbol[0]:
                references.append((source, ("name", symbol[0])))
    # A call or jump to a function of the same section needs no relocation: the assembler wrote its
    # distance. The disassembly names its target; an instruction with a relocation (shown on its
    # line) was handled above, and its written target is a placeholder.
    by_symbol = {}
    for name, _bind, kind, shndx, value, _size in symbols:
        if kind == STT_FUNC and shndx != SHN_UNDEF:
            by_symbol.setdefault(name, (shndx, value))
    listing = subprocess.run(
        ["objdump", "-dr", "--no-show-raw-insn", "-w", str(path)], capture_output=True, text=True, check=True
    ).stdout.splitlines()
    current = None
    for line in listing:
        header = FUNCTION_HEADER.match(line)
        if header:
            current = by_symbol.get(header.group(1))
            continue
        if current is None or "R_X86_64" in line:
            continue
        target = INSTRUCTION_TARGET.search(line)
        if not target:
            continue
        node = by_symbol.get(target.group(1))
        if node is not None and node != current:
            references.append((current, ("node", node)))
    return functions, references


# The sources' tokens: comments (dropped), texts in quotes (their words count as names), numbers
# (with digit separators, so a "'" there starts no character), names, and the other punctuation.
TOKEN = re.compile(
    r"""(?P<comment>//[^\n]*|/\*.*?\*/)
      | (?P<text>R"(?P<delimiter>[^(\s]*)\(.*?\)(?P=delimiter)"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')
      | (?P<number>\.?\d(?:[eEpP][+-]|[\w.'])*)
      | (?P<name>[A-Za-z_]\w*)
      | (?P<punctuation>::|->|&&|\S)""",
    re.S | re.X,
)
WORD = re.compile(r"[A-Za-z_]\w*")
SOURCE_FOLDERS = ("src", "tests", "bench", "tools")
SOURCE_SUFFIXES = (".cpp", ".h", ".ui")
# Names before "(" that make it no definition: a call after return, a keyword's own parenthesis.
NOT_A_TYPE = frozenset(
    "return case new delete throw else do sizeof alignof alignas decltype typeid noexcept operator not and or "
    "co_return co_await co_yield if while for switch catch static_assert requires defined".split()
)
# What may stand between a definition's parameters and its body.
QUALIFIERS = frozenset(("const", "volatile", "noexcept", "&", "&&", "mutable"))
OVERRIDES = frozenset(("override", "final"))


def closing(tokens, index):
    """The index after the parenthesis that closes the one at index."""
    depth = 0
    for at in range(index, len(tokens)):
        if tokens[at] == "(":
            depth += 1
        elif tokens[at] == ")":
            depth -= 1
            if depth == 0:
                return at + 1
    return len(tokens)


def defined_functions(tokens, kinds):
    """(name, token index) of each function a file defines with a body, overrides left out, and of
    each function-like macro it defines."""
    found = []
    for index in range(1, len(tokens) - 1):
        name = tokens[index]
        if kinds[index] != "name" or tokens[index + 1] != "(" or name in NOT_A_TYPE:
            continue
        before = tokens[index - 1]
        if before == "define":
            found.append((name, index))
            continue
        if not ((kinds[index - 1] == "name" and before not in NOT_A_TYPE) or before in (">", "*", "&", "&&")):
            continue
        at = closing(tokens, index + 1)
        overrides = False
        while at < len(tokens) and (tokens[at] in QUALIFIERS or tokens[at] in OVERRIDES):
            overrides = overrides or tokens[at] in OVERRIDES
            at += 1
            if tokens[at - 1] == "noexcept" and at < len(tokens) and tokens[at] == "(":
                at = closing(tokens, at)
        if at < len(tokens) and tokens[at] == "->":  # a trailing return type
            at += 1
            while at < len(tokens) and (kinds[at] == "name" or tokens[at] in ("::", "<", ">", "*", "&", ",")):
                overrides = overrides or tokens[at] in OVERRIDES
                at += 1
        if at < len(tokens) and tokens[at] in ("{", ":") and not overrides:
            found.append((name, index))
    return found


def read_source(path):
    """The names a source file mentions, counted, and the functions it defines when it is in src/:
    (path, line, name) each."""
    text = path.read_text(encoding="utf-8", errors="replace")
    names = collections.Counter()
    tokens, kinds, offsets = [], [], []
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        if kind == "comment":
            continue
        if kind == "text":
            names.update(WORD.findall(match.group()))
        elif kind == "name":
            names[match.group()] += 1
        tokens.append(match.group())
        kinds.append(kind)
        offsets.append(match.start())
    definitions = []
    if path.suffix != ".ui" and path.relative_to(ROOT).parts[0] == "src":
        for name, index in defined_functions(tokens, kinds):
            definitions.append((str(path.relative_to(ROOT)), text.count("\n", 0, offsets[index]) + 1, name))
    return names, definitions


def unnamed_definitions(pool):
    """The functions src/ defines that no source names apart from their definitions:
    {name: "path:line"}."""
    paths = sorted(
        path for folder in SOURCE_FOLDERS for path in (ROOT / folder).rglob("*") if path.suffix in SOURCE_SUFFIXES
    )
    mentions = collections.Counter()
    definitions = []
    for names, defined in pool.imap_unordered(read_source, paths, chunksize=16):
        mentions.update(names)
        definitions.extend(defined)
    sites = collections.Counter(name for _path, _line, name in definitions)
    return {
        name: f"{path}:{line}" for path, line, name in sorted(definitions) if mentions[name] <= sites[name] and name != "main"
    }


LIBRARY = re.compile(r"_ZN?K?(St|9__gnu_cxx)")
DELETING_DESTRUCTOR = re.compile(r"D0Ev$")
FUNCTION_HEADER = re.compile(r"^[0-9a-f]+ <(.+)>:$")
INSTRUCTION_TARGET = re.compile(r"<([^<>+]+)(?:\+0x[0-9a-f]+)?>\s*$")


def object_files(build):
    """The object files the tree's build makes (a deleted source's object may linger beside them)."""
    listing = subprocess.run(["ninja", "-C", str(build), "-t", "targets", "all"], capture_output=True, text=True, check=True)
    for line in listing.stdout.splitlines():
        target = line.split(":", 1)[0]
        if target.endswith(".o") and (build / target).is_file():
            yield str(build / target)


def demangled(names):
    result = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True)
    return result.stdout.splitlines()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = pathlib.Path(sys.argv[1]).resolve()
    paths = sorted(set(object_files(build)))
    if not paths:
        sys.exit(f"no object files under {build}: build the tree first")
    with multiprocessing.Pool() as pool:
        results = pool.map(read_object, paths, chunksize=4)
        unnamed = unnamed_definitions(pool)

    by_name = collections.defaultdict(list)
    for index, (functions, _references) in enumerate(results):
        for node, (names, is_global) in functions.items():
            if is_global:
                for name in names:
                    by_name[name].append((index, node))

    reached = set()
    calls = collections.defaultdict(list)
    pending = []
    for index, (_functions, references) in enumerate(results):
        for source, (how, target) in references:
            targets = [(index, target)] if how == "node" else by_name.get(target, [])
            if source is None:
                pending.extend(targets)
            else:
                calls[(index, source)].extend(targets)
    for index, (functions, _references) in enumerate(results):
        for node, (names, _global) in functions.items():
            if "main" in names:
                pending.append((index, node))
    while pending:
        node = pending.pop()
        if node not in reached:
            reached.add(node)
            pending.extend(calls.get(node, ()))

    # A function is dead when no copy of it (an inline function has one in many objects) is reached.
    src = str(build / "src") + os.sep
    dead = set()
    live_names = set()
    for index, (functions, _references) in enumerate(results):
        for node, (names, _global) in functions.items():
            if (index, node) in reached:
                live_names.update(names)
    for index, (functions, _references) in enumerate(results):
        if not paths[index].startswith(src):
            continue
        for node, (names, _global) in functions.items():
            if (index, node) not in reached and not live_names.intersection(names):
                dead.add(min(names))
    # The standard library's templates are not ours; a deleting destructor is emitted for every class
    # with a virtual destructor, and one of an abstract class is called by no one.
    names = sorted(name for name in dead if not LIBRARY.match(name) and not DELETING_DESTRUCTOR.search(name))
    shown = sorted(set(re.sub(r" \[clone [^]]*\]", "", name) for name in demangled(names)))

    exceptions = set()
    for line in EXCEPTIONS.read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            exceptions.add(line)
    unexpected = [name for name in shown if name not in exceptions]
    unexpected_unnamed = [name for name in unnamed if name not in exceptions]
    stale = sorted(exceptions.difference(shown, unnamed))
    for name in unexpected:
        print(f"unreached: {name}")
    for name in unexpected_unnamed:
        print(f"{unnamed[name]}: {name} is defined but named nowhere else in src/, tests/, bench/ or tools/")
    for name in stale:
        print(f"listed in {EXCEPTIONS.relative_to(ROOT)} but not an unreached function: {name}")
    if unexpected or unexpected_unnamed or stale:
        print(
            f"{len(unexpected) + len(unexpected_unnamed)} functions of src/ that nothing reaches, "
            f"{len(stale)} stale exceptions: "
            "remove the dead code (or list a deliberate exception with its reason)",
            file=sys.stderr,
        )
        return 1
    print(f"{len(paths)} object files: every function of src/ is reached ({len(exceptions)} listed exceptions)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
