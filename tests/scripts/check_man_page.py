#!/usr/bin/env python3
"""The manual page of dozevuv against the command's own help, both ways: every command, every
usage line and every option with its value name that "dozevuv --help" and "dozevuv COMMAND
--help" show is in the page, the page documents nothing they do not show, and its version is
that of "dozevuv --version". The page's option entries are the .TP tags of OPTIONS, its
commands the .TP tags of COMMANDS, its usage lines the .br-separated lines of SYNOPSIS."""
import re
import subprocess
import sys


def run(program, *arguments):
    result = subprocess.run([program, *arguments], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"'dozevuv {' '.join(arguments)}' exited with {result.returncode}")
    return result.stdout


def canonical(text):
    """Roff or help text without fonts, escapes, quotes, commas and blanks, for comparison."""
    text = re.sub(r"^\.[A-Z]{1,2}\b", "", text, flags=re.MULTILINE)
    text = re.sub(r"\\f[BIPR]|\\%|\\&|\\c", "", text)
    text = text.replace("\\-", "-")
    return re.sub(r'[\s",]', "", text)


def help_options(text):
    """The left column of the option lines after "options:" in a help text."""
    found = []
    for block in re.findall(r"^(?:options|options of [^\n]*):\n((?:  -[^\n]*\n)+)", text, re.MULTILINE):
        for line in block.splitlines():
            found.append(canonical(re.split(r"\s{2,}", line.strip())[0]))
    return found


def sections(page):
    """The page's sections by name: .SH NAME to the next .SH."""
    parts = re.split(r"^\.SH +(.*)$", page, flags=re.MULTILINE)
    return {parts[i].strip('"'): parts[i + 1] for i in range(1, len(parts), 2)}


def tags(section):
    """The tag lines of the .TP paragraphs of a section."""
    return re.findall(r"^\.TP\n(.*)$", section, re.MULTILINE)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: check_man_page.py DOZEVUV MAN-PAGE")
    program, page_path = sys.argv[1], sys.argv[2]
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    parts = sections(page)
    problems = []

    top = run(program, "--help")
    commands = re.findall(r"^  ([a-z]+) +\S", top.split("commands:\n", 1)[1].split("\n\n", 1)[0], re.MULTILINE)
    if not commands:
        sys.exit("'dozevuv --help' lists no commands")
    documented_commands = [canonical(tag.split('"')[0]) for tag in tags(parts.get("COMMANDS", ""))]

    shown_options = set(help_options(top))
    usages = []
    for command in commands:
        text = run(program, command, "--help")
        usages.append(canonical(text.splitlines()[0].removeprefix("usage:")))
        shown_options.update(help_options(text))
    if "--version" in top:
        shown_options.add("--version")

    synopsis = {canonical(line) for line in re.split(r"^\.br$", parts.get("SYNOPSIS", ""), flags=re.MULTILINE)}
    documented_options = {canonical(tag) for tag in tags(parts.get("OPTIONS", ""))}

    for command in commands:
        if command not in documented_commands:
            problems.append(f"command '{command}' has no entry under COMMANDS")
    for command in documented_commands:
        if command not in commands:
            problems.append(f"COMMANDS describes '{command}', which 'dozevuv --help' does not list")
    for usage in usages:
        if usage not in synopsis:
            problems.append(f"usage '{usage}' is not a line of SYNOPSIS")
    for option in sorted(shown_options - documented_options):
        problems.append(f"option '{option}' of the help has no entry under OPTIONS")
    for option in sorted(documented_options - shown_options):
        problems.append(f"OPTIONS describes '{option}', which no help shows")

    version = run(program, "--version").split()[-1]
    header = re.search(r'^\.TH +\S+ +\S+ +"[^"]*" +"[^" ]* +([^"]+)"', page, re.MULTILINE)
    if not header or header.group(1) != version:
        problems.append(f"the .TH line does not give the version {version}")

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
