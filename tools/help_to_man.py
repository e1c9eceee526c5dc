#!/usr/bin/env python3
"""Writes the game's manual page (section 6, games) from its --help text, so
the two never disagree: the page is made at build time from the program that
is being installed.

Run: python3 tools/help_to_man.py BINARY OUT.6.gz [EMULATOR ARGS...]
(an emulator such as qemu-aarch64 runs a cross-built binary).
"""
import gzip
import re
import subprocess
import sys


def escape(text):
    return text.replace("\\", "\\\\").replace("-", "\\-")


def page(help_text):
    lines = help_text.splitlines()
    options = []
    for line in lines:
        m = re.match(r"^  (--\S+(?: \S+)?)\s{2,}(.*)$", line)
        if m:
            options.append(m.groups())
        elif options and re.match(r"^\s{20,}\S", line):
            options[-1] = (options[-1][0], options[-1][1] + " " + line.strip())
    out = [
        '.TH STREETLINE 6 "" "Streetline" "Games"',
        ".SH NAME",
        "streetline \\- arcade street racing and drifting",
        ".SH SYNOPSIS",
        ".B streetline",
        "[\\fIoptions\\fR]",
        ".SH DESCRIPTION",
        "Streetline is a single-player street-racing and drifting game: a garage of",
        "cars, races against named rivals on tracks grouped into map levels, drifts",
        "that charge a two-stage nitro, upgrades, paint, daily tasks and rewards.",
        "Without options it opens a window and starts in the garage.",
        ".SH OPTIONS",
    ]
    for flag, text in options:
        name, _, arg = flag.partition(" ")
        out.append(".TP")
        out.append("\\fB%s\\fR%s" % (escape(name), (" \\fI%s\\fR" % escape(arg)) if arg else ""))
        out.append(escape(text))
    out += [
        ".SH FILES",
        ".TP",
        "\\fI~/.local/share/streetline/\\fR",
        "the player profile (unless \\fB\\-\\-profile\\fR names another file)",
        ".TP",
        "\\fI/usr/share/streetline/assets/\\fR",
        "the game's tracks, cars, sounds and screens",
        ".SH ENVIRONMENT",
        ".TP",
        "\\fBSTREETLINE_ASSETS\\fR",
        "a folder of assets to use instead of the installed one",
        ".SH EXIT STATUS",
        "0 after a normal end; 1 when the profile or a file cannot be used or data",
        "is damaged (one line on standard error names the file and field); 2 for a",
        "bad option or a value the game's data does not have.",
    ]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: help_to_man.py BINARY OUT.6.gz [EMULATOR ARGS...]")
    binary, target = sys.argv[1], sys.argv[2]
    cmd = sys.argv[3:] + [binary, "--help"]
    text = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    data = page(text).encode()
    with open(target, "wb") as f:
        # mtime 0: the same program makes the same bytes.
        with gzip.GzipFile(fileobj=f, mode="wb", mtime=0, filename="") as z:
            z.write(data)


if __name__ == "__main__":
    main()
