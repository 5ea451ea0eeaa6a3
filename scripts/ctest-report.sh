#!/usr/bin/env bash
# ctest-report.sh LOG: from the log of a `ctest --output-on-failure` run, prints each failed
# test's name with its own output, the list of failed tests and where the whole log is. Prints
# nothing when no test failed. The summary line ("N% tests passed, ...") is left to the caller,
# which prints it last.
set -euo pipefail
log=$1
awk '
  # A result line: "  3/120 Test  #7: name ....***Failed  1.2 sec" (no "3/120" when repeating).
  /^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: / {
    inblock = ($0 ~ /\*\*\*|Not Run/ && $0 !~ /\*\*\*Skipped/)
    if (inblock) { line = $0; sub(/^ +/, "", line); gsub(/ \.\.\.+/, " ", line); printf "\n==== %s\n", line; failed = 1 }
    next
  }
  /^ *Start +[0-9]+: / || /^[0-9]+% tests passed/ { inblock = 0 }
  /^The following tests FAILED:/ { printf "\n%s\n", $0; inlist = 1; next }
  /^Errors while running CTest/ { inlist = 0 }
  inblock || inlist { print }
  END { exit failed ? 0 : 1 }
' "$log" && echo "The whole CTest log: $log"
exit 0
