#!/usr/bin/env python3
"""Refuses Windows programs that import a function newer than Windows XP.

Such a program does not start on XP at all, whichever of our calls would have used the function,
so the static runtime libraries count as much as our own code. The list of newer functions comes
from the toolchain's own headers: every function they declare for Windows 10 (_WIN32_WINNT 0x0A00)
but not for XP (0x0501). The programs' import tables are read with the toolchain's objdump.

  check_imports.py COMPILER OBJDUMP EXE...                  fails when any EXE imports one
  check_imports.py --must-refuse NAME COMPILER OBJDUMP EXE  fails unless NAME is refused in EXE
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

# The system's headers of what the programs call: the Windows API, the shell's helpers, the
# common controls and dialogs, and ntdll's native calls.
HEADERS = ["windows.h", "shlwapi.h", "shellapi.h", "shlobj.h", "commctrl.h", "commdlg.h",
           "winternl.h"]
XP = ("0x0501", "0x05010000")
TEN = ("0x0A00", "0x0A000000")

DECLARED = re.compile(r"^/\* .*:\d+:\w+ \*/ extern .*?\b(\w+) \(")
DLL = re.compile(r"^\s*DLL Name: (\S+)")
IMPORT = re.compile(r"^\s+[0-9a-fA-F]+\s+\d+\s+(\S+)\s*$")


def declared(compiler, version, scratch):
    """Names of the functions the headers declare for that Windows version."""
    source = os.path.join(scratch, "headers.c")
    with open(source, "w") as out:
        out.write("".join(f"#include <{h}>\n" for h in HEADERS))
    listing = os.path.join(scratch, f"declared-{version[0]}.txt")
    subprocess.run([compiler, "-fsyntax-only", "-w", f"-D_WIN32_WINNT={version[0]}",
                    f"-DWINVER={version[0]}", f"-DNTDDI_VERSION={version[1]}",
                    f"-aux-info", listing, source], check=True)
    names = set()
    with open(listing) as f:
        for line in f:
            m = DECLARED.match(line)
            if m:
                names.add(m.group(1))
    return names


def imports(objdump, exe):
    """(dll, function) for every function the program imports by name."""
    text = subprocess.run([objdump, "-p", exe], check=True, capture_output=True,
                          text=True).stdout
    found = []
    dll = None
    for line in text.splitlines():
        m = DLL.match(line)
        if m:
            dll = m.group(1)
            continue
        if dll is None:
            continue
        if not line.strip():
            # A blank line ends one DLL's list; the next starts with its own "DLL Name".
            if found and found[-1][0] == dll:
                dll = None
            continue
        m = IMPORT.match(line)
        if m and m.group(1) != "Member-Name":
            found.append((dll, m.group(1)))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--must-refuse", metavar="NAME")
    parser.add_argument("compiler")
    parser.add_argument("objdump")
    parser.add_argument("exe", nargs="+")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        newer = declared(args.compiler, TEN, scratch) - declared(args.compiler, XP, scratch)
    if len(newer) < 100 or "GetTickCount64" not in newer:
        print(f"only {len(newer)} newer functions found in the headers: cannot judge",
              file=sys.stderr)
        return 2

    refused = []
    for exe in args.exe:
        listed = imports(args.objdump, exe)
        if not listed:
            print(f"{exe}: no imports read", file=sys.stderr)
            return 2
        for dll, name in listed:
            if name in newer:
                refused.append((exe, dll, name))
        print(f"{os.path.basename(exe)}: {len(listed)} imports read")

    for exe, dll, name in refused:
        print(f"{os.path.basename(exe)} imports {name} ({dll}), which Windows XP lacks")
    if args.must_refuse:
        if any(name == args.must_refuse for _, _, name in refused):
            print(f"refused {args.must_refuse}, as it must be")
            return 0
        print(f"{args.must_refuse} was not refused", file=sys.stderr)
        return 1
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main())
