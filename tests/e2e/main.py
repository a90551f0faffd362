"""End-to-end runs of the built program under Xvfb, driven as a person would.

Usage: main.py PATH_TO_SCRUBWARDEN
Exits 77 (skipped) when no X server can run here. With SW_E2E_SHOTS=DIR the screenshots of both
windows at each scale factor are kept in DIR; with SW_E2E_KEEP=1 the temporary directory (the
logs of the program, Xvfb and D-Bus) is left in place.
"""

import os
import sys
import unittest

import context
from desktop import Desktop, NoXServer

SKIPPED = 77
MODULES = ["test_scrubwarden", "test_cases", "test_hidpi", "test_signals"]


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    context.EXE = os.path.abspath(argv[1])
    desktop = Desktop()
    try:
        context.DESKTOP = desktop.__enter__()
    except NoXServer as e:
        print(f"Skipped: no X server can run here ({e}).")
        return SKIPPED
    try:
        suite = unittest.defaultTestLoader.loadTestsFromNames(MODULES)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    finally:
        desktop.__exit__(None, None, None)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
