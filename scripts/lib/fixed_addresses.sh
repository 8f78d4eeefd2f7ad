# shellcheck shell=bash
# Sourced by the scripts that build or run the sanitizers' programs.
#
# GCC 12's sanitizers keep their shadow memory at fixed addresses. A kernel
# that spreads programs over more of the address space than Debian's does
# (vm.mmap_rnd_bits above 28) may put a program there, which then stops as
# it starts ("unexpected memory mapping"), on some runs and not on others:
# ThreadSanitizer from 29 bits, AddressSanitizer at 32. Building runs the
# test programs too, to list their tests.
#
# fixed_addresses: the words to put before a command so that it, and all it
# starts, finds its memory laid out the same on every run, where the machine
# lets a process ask for that (Docker's default filter does not); none
# elsewhere.
# shellcheck disable=SC2034  # read by the scripts that source this file
fixed_addresses=()
if setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null; then
  fixed_addresses=(setarch "$(uname -m)" --addr-no-randomize)
fi
