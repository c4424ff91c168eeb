#!/usr/bin/env python3
"""Runs one command and writes what it cost to a file, as one line: wall seconds, peak memory in KiB and
processor seconds (user + system, all its threads and children), the times to the microsecond. GNU time prints
hundredths of a second, too coarse for runs of a tenth of a second, and costs milliseconds of its own.

usage: measure.py RESULT-FILE COMMAND [ARGUMENT...]   (exits with the command's status)
"""
import os
import sys
import time

result, command = sys.argv[1], sys.argv[2:]
start = time.perf_counter()
pid = os.fork()
if pid == 0:
    try:
        os.execvp(command[0], command)
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
wall = time.perf_counter() - start
with open(result, "w") as out:
    out.write(f"{wall:.6f} {usage.ru_maxrss} {usage.ru_utime + usage.ru_stime:.6f}\n")
sys.exit(os.waitstatus_to_exitcode(status) if hasattr(os, "waitstatus_to_exitcode") else status >> 8)
