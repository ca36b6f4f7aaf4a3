#!/usr/bin/env python3
"""Fails when an end-to-end scenario pipes a producer into a reader that may stop before the end of
its input: grep -q, -m, -l or -L, head, or an awk program that exits. The scenarios run under
`set -o pipefail`: once such a reader has what it wants and exits, the producer's next write kills
it with SIGPIPE and the whole pipeline fails, although the reader's answer was yes. Whether that
happens depends on how the two processes are scheduled, so the check passes or fails by chance
(and `producer | grep -q . && fail` passes by chance when it should fail). Read the whole output
first: `producer | grep_all -q PATTERN` (tests/e2e/e2e_common.bash), `sed -n 1p` for head -1, an
awk program that goes on to the end.

Usage: check_e2e_pipes.py [source dir] (default: the repository holding this script)
"""
import os
import re
import sys

# A pipe (not ||), optional VAR=value words, then the reader.
READER = re.compile(r"(?<![|])\|&?(?![|])\s*(?:\w+=\S*\s+)*(grep|egrep|fgrep|head|awk)(?=\s|$)")
# grep options that stop reading early: -q, -m N, -l, -L (alone or among other one-letter options)
# and their long forms.
GREP_STOPS = re.compile(r"^(?:-[a-zA-Z]*[qmlL][a-zA-Z0-9]*|--quiet|--silent|--max-count.*|--files-with.*)$")
AWK_EXIT = re.compile(r"\bexit\b")
HEREDOC = re.compile(r"<<-?\s*(['\"]?)(\w+)\1")


def logical_lines(path):
    """The file's commands, one a line: here-document bodies dropped, comments dropped, lines
    continued by a backslash or a pipe (at the end of a line or the start of the next) joined."""
    with open(path, encoding="utf-8") as f:
        raw = f.read().split("\n")
    out = []
    start = 0
    i = 0
    pending = None
    while i < len(raw):
        line = raw[i]
        number = i + 1
        i += 1
        for m in HEREDOC.finditer(line):
            if line[max(0, m.start() - 1):m.start()] == "<":  # <<< is a here-string
                continue
            word = m.group(2)
            while i < len(raw) and raw[i].strip() != word:
                i += 1
            i += 1
        if line.lstrip().startswith("#"):
            continue
        if pending is not None and (line.lstrip().startswith("|") and not line.lstrip().startswith("||")
                                    or pending.endswith("\\") or re.search(r"(?<![|])\|\s*$", pending)):
            pending = pending.rstrip("\\") + " " + line.strip()
            continue
        if pending is not None:
            out.append((start, pending))
        pending = line
        start = number
    if pending is not None:
        out.append((start, pending))
    return out


def words(text):
    """The words of a command up to the first unquoted operator (| ; & or a closing parenthesis),
    quotes removed."""
    out, word, quote, i = [], None, None, 0
    while i < len(text):
        c = text[i]
        if quote:
            if c == quote:
                quote = None
            elif c == "\\" and quote == '"' and i + 1 < len(text):
                i += 1
                word += text[i]
            else:
                word += c
        elif c in "'\"":
            quote, word = c, word or ""
        elif c in "|;&)":
            break
        elif c.isspace():
            if word is not None:
                out.append(word)
            word = None
        else:
            word = (word or "") + c
        i += 1
    if word is not None:
        out.append(word)
    return out


def stops_early(reader, args):
    if reader == "head":
        return True
    if reader == "awk":
        return any(AWK_EXIT.search(a) for a in args)
    i = 0
    while i < len(args) and args[i].startswith("-") and args[i] != "--":
        if GREP_STOPS.match(args[i]):
            return True
        if args[i] in ("-e", "-f", "-m", "-A", "-B", "-C"):
            i += 1
        i += 1
    return False


def faults(line):
    found = []
    for m in READER.finditer(line):
        args = words(line[m.end():])
        if stops_early(m.group(1), args):
            found.append(" ".join([m.group(1)] + args))
    return found


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    e2e = os.path.join(src, "tests", "e2e")
    bad = 0
    for name in sorted(os.listdir(e2e)):
        if not (name.endswith(".sh") or name.endswith(".bash")):
            continue
        for number, line in logical_lines(os.path.join(e2e, name)):
            for what in faults(line):
                print(f"tests/e2e/{name}:{number}: a pipe into a reader that may stop early: {what}")
                bad += 1
    if bad:
        print("Read the whole output first (see scripts/check_e2e_pipes.py): under pipefail the producer "
              "dies of SIGPIPE when the reader stops early, and the check passes or fails by chance.")
        return 1
    print("check_e2e_pipes: no pipe into a reader that stops early")
    return 0


if __name__ == "__main__":
    sys.exit(main())
