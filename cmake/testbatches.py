#!/usr/bin/env python3
"""Groups a folder's test sources into unity batches.

Usage: testbatches.py <batch size> <tests folder> <source>...
Prints one line per source: "<batch number> <source>".

The sources of a batch are compiled as one translation unit, so two files of
a batch must not both declare a file-level name (a helper function, a class,
a constant, a macro, a metatype or a string conversion for Qt Test): those
live in anonymous namespaces and would clash, and neither may declare a name
that a header of the tests included by the other declares. The names are
found by reading the files roughly; a file joins the first batch that has room
and none of its names. A clash this reading misses shows as a redefinition at
compile time; configuring again after mending it regroups the files.
"""
import functools
import os
import re
import sys

DECLARATION = re.compile(
    r"^(?:static\s+|inline\s+|constexpr\s+|const\s+|extern\s+)*[\w:<>,\s*&]+?[\s*&]"
    r"([A-Za-z_]\w*)\s*(?:\(|=|;|\{|\[)")
NOT_A_DECLARATION = re.compile(
    r"^(return|namespace|class|struct|enum|union|using|typedef|template|Q_\w+|QTEST\w*|"
    r"if|for|while|switch|case|default|public|private|protected|friend)\b")
# Other file-level names, each with the form it is kept under.
NAMED = [(re.compile(pattern), form) for pattern, form in [
    (r"^#\s*define\s+(\w+)", "{}"),
    (r"^using\s+namespace\s+([\w:]+)", "using {}"),
    (r"^using\s+(\w+)\s*=", "{}"),
    (r"^typedef\b.*\b(\w+)\s*;", "{}"),
    (r"^Q_DECLARE_METATYPE\((.*)\)", "metatype {}"),
    (r"^(?:template\s*<>\s*)?(?:inline\s+)?char\s*\*\s*toString\s*\((.*)\)", "toString {}"),
]]


@functools.lru_cache(maxsize=None)
def read(path):
    return open(path, encoding="utf-8", errors="replace").read()


@functools.lru_cache(maxsize=None)
def file_level_names(path):
    text = read(path)
    text = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', text)
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r'"(\\.|[^"\\\n])*"', '""', text)
    names = set()
    for line in text.split("\n"):
        statement = line.strip()
        # Class names at any depth: moc names its tables after the class alone.
        match = re.match(r"^(?:template\s*<.*>\s*)?(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)",
                         statement)
        if match:
            names.add(match.group(1))
        # The code is not indented inside namespaces: what starts a line is
        # declared at file level.
        if not line[:1].strip():
            continue
        for pattern, form in NAMED:
            match = pattern.match(statement)
            if match:
                names.add(form.format(re.sub(r"\s+", "", match.group(1))))
        if not statement.startswith("#") and not NOT_A_DECLARATION.match(statement):
            match = DECLARATION.match(statement)
            if match and match.group(1) != "operator":
                names.add(match.group(1))
                # More names of one declaration: "const int a = 1, b = 2;".
                if match.group(0).endswith("="):
                    names.update(re.findall(r",\s*([A-Za-z_]\w*)\s*=", statement))
    return names


def header_names(path, seen):
    """The file-level names of the tests' own headers that a file includes."""
    names = set()
    folder = os.path.dirname(path)
    text = read(path)
    for header in re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, flags=re.M):
        for candidate in [os.path.join(folder, header)] + HEADERS.get(header, []):
            if os.path.isfile(candidate):
                candidate = os.path.realpath(candidate)
                if candidate not in seen:
                    seen.add(candidate)
                    names = names | file_level_names(candidate) | header_names(candidate, seen)
                break
    return names


HEADERS = {}
HEADER_CLASSES = {}  # class name -> the test header that defines it


def note_classes(header):
    """Two fixtures of one name linked into one program would share one
    definition of their inline functions, silently; as the tests' folders
    include each other's headers, no two headers of the tests may define a
    class of the same name."""
    text = read(header)
    for name in re.findall(r"^(?:class|struct)\s+(\w+)\b[^;]*$", text, flags=re.M):
        other = HEADER_CLASSES.setdefault(name, header)
        if other != header:
            sys.exit("class %s is defined in both %s and %s: rename one" % (name, other, header))


def main():
    size = int(sys.argv[1])
    tests_root = sys.argv[2]
    for root, _, files in os.walk(tests_root):
        for name in files:
            if name.endswith(".h"):
                HEADERS.setdefault(name, []).append(os.path.join(root, name))
                note_classes(os.path.join(root, name))
    batches = []  # [names declared, names of included headers, count]
    for source in sys.argv[3:]:
        own = file_level_names(source)
        seen = {os.path.realpath(source)}
        included = header_names(source, seen) - own
        for number, batch in enumerate(batches):
            if (batch[2] < size and not (batch[0] & (own | included)) and
                    not (own & batch[1])):
                batch[0] |= own
                batch[1] |= included
                batch[2] += 1
                break
        else:
            number = len(batches)
            batches.append([set(own), set(included), 1])
        print(number, source)


if __name__ == "__main__":
    main()
