#!/usr/bin/env bash
# Exits 0 when this machine's kernel runs 32-bit x86 programs (which 32-bit Wine is), else 1.
# Some virtual machines' kernels run 64-bit programs only; there 32-bit Wine installs but cannot
# start ("Exec format error"), and with it installed Debian's `wine` starts no program at all.
# The probe is a program of one system call (exit 0), assembled and linked by binutils.
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -f "$scratch/probe.o" "$scratch/probe"; rmdir "$scratch"' EXIT
printf '.globl _start\n_start:\n  movl $1, %%eax\n  xorl %%ebx, %%ebx\n  int $0x80\n' |
  as --32 -o "$scratch/probe.o" - 2>/dev/null
ld -m elf_i386 -o "$scratch/probe" "$scratch/probe.o" 2>/dev/null
"$scratch/probe" 2>/dev/null || exit 1
