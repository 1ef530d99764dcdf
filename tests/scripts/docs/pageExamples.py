#!/usr/bin/env python3
"""Makes a script test of a documentation page's examples: every ```cs block of the page, in
order, becomes part of one script, and each line of the form

    echo(EXPRESSION);   // EXPECTED

checks that the expression's value is EXPECTED, letter for letter (EXPECTED written in double
quotes is a script string, for empty texts and trailing blanks). The script starts with the
check library and ends with its summary line, so a page whose examples say something the engine
does not do fails its test.

Usage: pageExamples.py page.md script.cs"""
import re
import sys

ECHO = re.compile(r'^(\s*)echo\((.*)\);\s*// (.*)$')


def script_string(text):
    if len(text) >= 2 and text.startswith('"') and text.endswith('"'):
        return text
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    page, script = sys.argv[1:3]
    out = ['exec("lib/checks.cs");']
    in_block = False
    with open(page, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            line = line.rstrip("\n")
            if line.startswith("```"):
                in_block = line == "```cs" and not in_block
                continue
            if not in_block:
                continue
            match = ECHO.match(line)
            if match:
                indent, expression, expected = match.groups()
                what = script_string(f"{page.rsplit('/', 1)[-1]} line {number}: {expression}")
                out.append(f"{indent}checkExact({expression}, {script_string(expected.strip())}, {what});")
            else:
                out.append(line)
    out.append("finishChecks();")
    with open(script, "w", encoding="utf-8") as target:
        target.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
