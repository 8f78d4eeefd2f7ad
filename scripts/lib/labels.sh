# shellcheck shell=bash
# Sourced by the scripts that run the tests of some labels only, or count on
# a label's tests being in the suite they run. The labels are declared with
# the test programs, in tests/CMakeLists.txt (docs/testing.md).

# require_labels TEST_PRESET LABEL...: fails, saying which, unless each
# label is carried by at least one test of the preset's build.
require_labels() {
  local preset=$1 label listed; shift
  for label in "$@"; do
    listed=$(ctest --preset "$preset" -N -L "^$label\$") || return 1
    if ! grep -q '^ *Test *#' <<<"$listed"; then
      echo "$(basename "$0"): no test of the $preset build carries the label '$label'" \
        "(tests/CMakeLists.txt declares the labels)" >&2
      return 1
    fi
  done
}

# run_labelled_tests TEST_PRESET LABEL... [-- CTEST_ARGUMENT...]: runs the
# tests of the preset's build that carry any of the labels, once each label
# is known to be carried by some test.
run_labelled_tests() {
  local preset=$1 labels=(); shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do labels+=("$1"); shift; done
  [ "${1:-}" = -- ] && shift
  require_labels "$preset" "${labels[@]}" || return 1
  ctest --preset "$preset" -L "^($(IFS='|'; echo "${labels[*]}"))\$" "$@"
}
