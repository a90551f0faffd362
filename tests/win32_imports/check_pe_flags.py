#!/usr/bin/env python3
"""Refuses Windows programs that lack the system's exploit mitigations in their headers.

Every program must be movable to a random address (ASLR: DYNAMIC_BASE, with its relocations
kept in a .reloc section, or the loader cannot move it), run with data pages not executable
(DEP: NX_COMPAT) and, when 64-bit, take a random address anywhere in its space
(HIGH_ENTROPY_VA). Windows XP ignores these flags. The headers are read with the toolchain's
objdump.

  check_pe_flags.py OBJDUMP EXE...                fails when any EXE lacks one
  check_pe_flags.py --must-refuse REASON OBJDUMP EXE...
                                                  fails unless each EXE is refused for REASON
"""
import argparse
import re
import subprocess
import sys

SECTION = re.compile(r"^\s*\d+\s+(\S+)\s+([0-9a-fA-F]+)\s")


def check(objdump, exe):
    """(the flags the program must have, what it lacks as short reasons)."""
    headers = subprocess.run([objdump, "-p", exe], check=True, capture_output=True,
                             text=True).stdout
    sections = subprocess.run([objdump, "-h", exe], check=True, capture_output=True,
                              text=True).stdout
    lines = [line.strip() for line in headers.splitlines()]
    # The flags are listed one a line below their header line, up to the next header field.
    flags = set()
    if "DllCharacteristics" not in headers:
        return [], ["no DllCharacteristics in the header"]
    at = next(i for i, line in enumerate(lines) if line.startswith("DllCharacteristics"))
    for line in lines[at + 1:]:
        if not re.fullmatch(r"[A-Z_]+", line):
            break
        flags.add(line)
    wanted = ["DYNAMIC_BASE", "NX_COMPAT"]
    if re.search(r"^Magic\s+020b", headers, re.M):  # PE32+: a 64-bit program
        wanted.append("HIGH_ENTROPY_VA")
    reasons = [f"no {flag}" for flag in wanted if flag not in flags]
    if "relocations stripped" in lines:
        reasons.append("relocations stripped")
    relocs = [int(m.group(2), 16) for m in map(SECTION.match, sections.splitlines())
              if m and m.group(1) == ".reloc"]
    if not relocs or relocs[0] == 0:
        reasons.append("no .reloc section")
    return wanted, reasons


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--must-refuse", metavar="REASON")
    parser.add_argument("objdump")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    failed = False
    for exe in args.programs:
        wanted, reasons = check(args.objdump, exe)
        if args.must_refuse:
            if args.must_refuse in reasons:
                print(f"{exe}: refused as it must be: {', '.join(reasons)}")
            else:
                print(f"{exe}: not refused for {args.must_refuse!r} (found: {reasons})",
                      file=sys.stderr)
                failed = True
        elif reasons:
            print(f"{exe}: {', '.join(reasons)}", file=sys.stderr)
            failed = True
        else:
            print(f"{exe}: {', '.join(wanted)}, .reloc kept")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
