#!/usr/bin/env python3
"""Runs every example of the manual page and compares the output the page shows.

    manual_examples.py <rendered-page>

<rendered-page> is the page as `mandoc -T utf8` renders it. An example is a line whose
text starts with the prompt "$ " (a user's command; a trailing backslash continues it on
the next line); consecutive example lines form one block, run by one shell in a fresh
HOME, so `mkdir` and the commands after it see each other's effect. Lines that follow a
command in its display, up to the next prompt or empty line, are the output the page
promises: standard output must equal them byte for byte. Every command must end with
status 0 and write nothing to standard error. A trailing comment that says where the line
belongs picks its shell: "~/.zshrc" runs it in zsh after compinit, "config.fish" in fish,
everything else runs in bash. Root's examples (prompt "# ") change the system and are only
checked for their syntax. The environment (PATH with the program under test, the demo
directory's settings, HOME) comes from the caller; standard input holds the demo password
for an example that reads one.
"""
import os
import re
import subprocess
import sys
import tempfile


def strip_overstrike(text):
    """Removes the backspace sequences of bold and underlined text."""
    return re.sub(r".\x08", "", text)


def blocks(lines):
    """Yields (section, block) pairs; a block is a list of (prompt, command, output)."""
    section, block, i = "", [], 0
    while i < len(lines):
        line = lines[i]
        if line and not line[0].isspace():
            section = line.strip()
        match = re.match(r"^(\s*)([$#]) (.*)$", line)
        if not match:
            if block:
                yield section, block
                block = []
            i += 1
            continue
        indent, prompt, command = match.groups()
        while command.endswith("\\") and i + 1 < len(lines):
            i += 1
            command = command + "\n" + lines[i].strip()
        output = []
        i += 1
        while i < len(lines) and lines[i].strip() and not re.match(r"^\s*[$#] ", lines[i]):
            if not lines[i].startswith(indent):
                break
            output.append(lines[i][len(indent):])
            i += 1
        block.append((prompt, command, output))
        if i < len(lines) and not lines[i].strip():
            yield section, block
            block = []
    if block:
        yield section, block


def shell_for(command):
    if "~/.zshrc" in command:
        return ["zsh", "-f", "-c", "autoload -Uz compinit && compinit -u -D\n" + command]
    if "config.fish" in command:
        return ["fish", "--no-config", "-c", command]
    return ["bash", "-c", "set -e\n" + command]


def run(command, home, password):
    env = dict(os.environ, HOME=home)
    return subprocess.run(shell_for(command), env=env, input=password + "\n", capture_output=True,
                          text=True, timeout=120, cwd=home)


def main():
    with open(sys.argv[1], encoding="utf-8") as page:
        lines = strip_overstrike(page.read()).splitlines()
    password = os.environ.get("ZELK_LDAP_BINDPASS", "")
    failures, ran, in_examples = [], 0, 0
    for section, block in blocks(lines):
        with tempfile.TemporaryDirectory() as home:
            for prompt, command, output in block:
                if prompt == "#":
                    checked = subprocess.run(["bash", "-n", "-c", command], capture_output=True,
                                             text=True)
                    if checked.returncode != 0:
                        failures.append(f"{section}: # {command}\n  not valid shell: "
                                        f"{checked.stderr.strip()}")
            # Commands for the same shell run in one, so a variable set by one reaches the next;
            # a command that shows its output runs alone, so its output can be compared.
            groups = []
            for prompt, command, output in block:
                if prompt != "$":
                    continue
                if groups and not output and not groups[-1][1] and \
                        shell_for(groups[-1][0])[0] == shell_for(command)[0]:
                    groups[-1] = (groups[-1][0] + "\n" + command, [])
                else:
                    groups.append((command, output))
            for command, output in groups:
                result = run(command, home, password)
                ran += 1
                in_examples += section == "EXAMPLES"
                problems = []
                if result.returncode != 0:
                    problems.append(f"status {result.returncode}")
                if result.stderr:
                    problems.append(f"standard error: {result.stderr.strip()}")
                if output and result.stdout != "\n".join(output) + "\n":
                    problems.append("output differs from the page:\n" + result.stdout)
                shown = command.replace("\n", "\n  $ ")
                if problems:
                    failures.append(f"{section}: $ {shown}\n  " + "\n  ".join(problems))
                print(f"manual_examples: {'FAIL' if problems else 'ok  '} $ {shown}",
                      file=sys.stderr)
    if in_examples == 0:
        failures.append("no example found in the EXAMPLES section of the page")
    for failure in failures:
        print(f"manual_examples: FAIL: {failure}", file=sys.stderr)
    print(f"manual_examples: {ran} commands run, {len(failures)} failed", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
