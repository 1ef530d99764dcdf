#!/usr/bin/env python3
"""Turns the engine's documentation dump (the pseudo-declarations that dumpConsoleFunctions and
dumpConsoleClasses print) into the Markdown page docs/reference.md.

Usage: formatReference.py api.txt reference.md

Functions are listed by command group, classes by name, each class with its own methods and the
fields it adds to its parent's; names are sorted so that the page does not depend on the order
in which the engine's files register them."""
import re
import sys

CLASS = re.compile(r"^class  (\S+)(?: : public (\S+))? \{$")
FUNCTION = re.compile(r"^   virtual (\S+) ([A-Za-z_][A-Za-z0-9_:]*)\((.*)\) \{\}$")
FIELD = re.compile(r"^   (\S+) (\S+);$")


class Namespace:
    def __init__(self, name, parent):
        self.name, self.parent = name, parent
        self.usage = []
        self.stub = False
        self.functions = []  # (group, type, name, arguments, doc)
        self.fields = []  # (group, type, name, doc)


def read_dump(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        lines = [line.rstrip("\r\n") for line in source]
    namespaces = []
    pending = []  # a comment's lines, until the declaration it documents
    in_comment = False
    current = None
    group = ""
    stub = False
    for line in lines:
        if in_comment:
            end = line.endswith("*/")
            pending.append(line[:-2] if end else line)
            in_comment = not end
            continue
        if line.startswith("/// Stub class"):
            stub = True
            continue
        if line.startswith("///") and current is None:
            continue
        if line == "namespace Global {" or CLASS.match(line):
            match = CLASS.match(line)
            current = Namespace(match.group(1), match.group(2)) if match else Namespace("", None)
            current.stub = stub
            current.usage = [text for text in pending if text.strip()]
            pending, stub, group = [], False, ""
            namespaces.append(current)
            continue
        if current is None:
            if line == "/*!":
                in_comment = True
            continue
        if line == "};":
            current = None
            continue
        stripped = line.strip()
        if stripped.startswith("/*! @name "):
            group = stripped[len("/*! @name "):]
            pending = []
            in_comment = not stripped.endswith("*/")
            continue
        if stripped == "@{ */":
            pending = []
            continue
        if stripped == "/// @}":
            group = ""
            continue
        if stripped.startswith("/*!"):
            text = stripped[3:]
            if text.endswith("*/"):
                pending = [text[:-2]]
            else:
                pending = [text]
                in_comment = True
            continue
        function = FUNCTION.match(line)
        if function:
            doc = " ".join(text.strip() for text in pending).strip()
            current.functions.append((group, function.group(1), function.group(2), function.group(3).strip(), doc))
            pending = []
            continue
        field = FIELD.match(line)
        if field:
            doc = " ".join(text.strip() for text in pending if not text.strip().startswith("@deprecated")).strip()
            current.fields.append((group, field.group(1), field.group(2), doc))
            pending = []
            continue
    return namespaces


def clean(doc):
    doc = re.sub(r"^-+\s*", "", doc.strip())
    return doc.replace("|", "\\|")


def code(text):
    return "``" + text + "``" if "`" in text else "`" + text + "`"


def function_line(function):
    _, kind, name, arguments, doc = function
    text = f"- {code(f'{name}({arguments})')} → {kind}"
    doc = clean(doc)
    return text + (f": {doc}" if doc else "")


def anchor(name):
    return name.lower()


def write_page(namespaces, path):
    by_name = {space.name: space for space in namespaces if space.name}
    out = ["# Script reference", "",
           "Every script function, class, method and field the engine registers, with the usage text",
           "it registers them with. This page is generated from the engine itself",
           "(`dumpConsoleFunctions` and `dumpConsoleClasses`) by `scripts/update-reference`; the test",
           "`docs.reference` fails when it differs from what the engine registers. Do not edit it by",
           "hand. Arguments in brackets are optional; a method's first argument, the object, is not",
           "listed. The language itself is described in [scriptLanguage.md](scriptLanguage.md).", ""]
    globals_ = next(space for space in namespaces if space.name == "")
    classes = sorted((space for space in namespaces if space.name and not space.stub), key=lambda s: s.name.lower())
    objects = sorted((space for space in namespaces if space.name and space.stub), key=lambda s: s.name.lower())

    out += ["## Functions", ""]
    groups = sorted({function[0] for function in globals_.functions}, key=lambda g: (g != "", g.lower()))
    for group in groups:
        out += [f"### {group or 'Other functions'}", ""]
        for function in sorted((f for f in globals_.functions if f[0] == group), key=lambda f: f[2].lower()):
            out.append(function_line(function))
        out.append("")

    out += ["## Classes", ""]
    out.append(" · ".join(f"[{space.name}](#{anchor(space.name)})" for space in classes))
    out.append("")
    for space in classes:
        out += [f"### {space.name}", ""]
        if space.parent:
            out += [f"Derives from [{space.parent}](#{anchor(space.parent)})." if space.parent in by_name
                    else f"Derives from {space.parent}.", ""]
        usage = [clean(text) for text in space.usage if clean(text)]
        if usage:
            out += [" ".join(usage), ""]
        if space.functions:
            out += ["Methods:", ""]
            out += [function_line(f) for f in sorted(space.functions, key=lambda f: f[2].lower())]
            out.append("")
        inherited = set()
        parent = by_name.get(space.parent)
        if parent:
            inherited = {field[2].lower() for field in parent.fields}
        own = [field for field in space.fields if field[2].lower() not in inherited]
        if own:
            out += ["Fields:", ""]
            for group, kind, name, doc in own:
                text = f"- {code(name)} ({kind}"
                text += f", group {group})" if group else ")"
                doc = clean(doc)
                out.append(text + (f": {doc}" if doc else ""))
            out.append("")

    out += ["## Objects the engine creates", "",
            "Named objects that exist before the game's first script runs, with their class:", ""]
    for space in objects:
        out.append(f"- {code(space.name)} ({space.parent})")
    out.append("")
    with open(path, "w", encoding="utf-8") as target:
        target.write("\n".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit("usage: formatReference.py api.txt reference.md")
    write_page(read_dump(sys.argv[1]), sys.argv[2])
