#!/usr/bin/python3
"""Runs Debian's /usr/bin/orca with its debug log written line by line.

Usage: run-orca.py LOG [ORCA OPTION...]

Orca opens its --debug-file with Python's default 8 KB buffer, so the log
lags what Orca says by many lines; opened line-buffered, each utterance is in
the file as soon as Orca speaks it. Orca also refuses to start while any other
process of the same user is called "orca", which on a shared machine may be
another session's screen reader: this one has a desktop and buses of its own."""

import builtins
import runpy
import sys

log = sys.argv[1]
builtin_open = builtins.open


def line_buffered_log(file, mode="r", buffering=-1, *args, **kwargs):
    if file == log and "w" in mode:
        buffering = 1
    return builtin_open(file, mode, buffering, *args, **kwargs)


builtins.open = line_buffered_log
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
main = launcher["main"]
main.__globals__["otherOrcas"] = lambda: []
sys.argv = ["orca", "--debug-file", log] + sys.argv[2:]
sys.exit(main())
