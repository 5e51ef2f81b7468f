#!/usr/bin/env python3
"""Times a whole run of the built program against metaknowledge on the same export.

metaknowledge (the Python library, 3.4.1) parses the same tagged records and
computes the cited-year spectrum in memory, writing nothing: its
RecordCollection over the export and that collection's rpys(). The program
runs headless in a scratch folder, as the whole-run benchmark runs it (any key
for the help page, then 0000 and the current year for the year window), and
leaves all its tables. Each side runs several times; the medians and their
ratio are printed (the target: the whole run at least twice as fast).

Usage:
    python3 bench/metaknowledge_compare.py PROGRAM EXPORT [--runs N]

PROGRAM is the built program (build/zolm), EXPORT a saved export, for instance
one made by build/generate_export 5000 > data-5000.txt. metaknowledge must be
importable by this interpreter, e.g. from a virtual environment:
    python3 -m venv /tmp/mk && /tmp/mk/bin/pip install metaknowledge==3.4.1
    /tmp/mk/bin/python bench/metaknowledge_compare.py build/zolm data-5000.txt
"""

import argparse
import datetime
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Runs in a fresh interpreter per run, so that no run profits from the one
# before; prints the seconds of the collection and of the spectrum.
LIBRARY_RUN = r"""
import sys, time
import metaknowledge
start = time.perf_counter()
collection = metaknowledge.RecordCollection(sys.argv[1])
parsed = time.perf_counter()
spectrum = collection.rpys()
done = time.perf_counter()
print(len(collection), parsed - start, done - parsed)
"""


def run_program(program, export, year):
    """Seconds of one whole run in a new scratch folder."""
    folder = tempfile.mkdtemp(prefix="zolm-compare-")
    try:
        shutil.copyfile(export, os.path.join(folder, "data.txt"))
        keys = (" 0000%d" % year).encode()
        start = time.perf_counter()
        result = subprocess.run([program], cwd=folder, input=keys, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        seconds = time.perf_counter() - start
        if result.returncode != 0:
            sys.exit("the program ended with exit code %d:\n%s" % (result.returncode, result.stderr.decode(errors="replace")))
        return seconds
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def run_library(export):
    """Records, seconds of the collection and of rpys() in a fresh interpreter."""
    result = subprocess.run([sys.executable, "-c", LIBRARY_RUN, export], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit("metaknowledge failed:\n%s" % result.stderr.decode(errors="replace"))
    records, parse, spectrum = result.stdout.split()[-3:]
    return int(records), float(parse), float(spectrum)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("export")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    try:
        import metaknowledge  # noqa: F401
    except ImportError:
        sys.exit("metaknowledge is not installed for %s; see the usage at the top of this script" % sys.executable)

    program = os.path.abspath(args.program)
    export = os.path.abspath(args.export)
    year = datetime.date.today().year

    program_times = []
    library_times = []
    for _ in range(max(1, args.runs)):
        program_times.append(run_program(program, export, year))
        records, parse, spectrum = run_library(export)
        library_times.append(parse + spectrum)

    program_median = statistics.median(program_times)
    library_median = statistics.median(library_times)
    print("%s: %.1f MB, %d records (metaknowledge's count), %d runs each (medians)"
          % (os.path.basename(export), os.path.getsize(export) / 1e6, records, len(program_times)))
    print("  %-44s %8.3f s" % ("whole run (all tables written)", program_median))
    print("  %-44s %8.3f s" % ("metaknowledge RecordCollection + rpys()", library_median))
    print("  %-44s %8.2f   (target: at least 2)" % ("metaknowledge / whole run", library_median / program_median))


if __name__ == "__main__":
    main()
