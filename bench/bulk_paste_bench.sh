#!/usr/bin/env bash
# bulk_paste_bench.sh BUILD_DIR [CLIPS]: how long a bulk paste of a whole group takes on the real
# X11 layer. CLIPS text clips (30 by default, a full group) are filed in the centre group, a GTK
# form with as many fields has the focus, and the group's header is dropped on "Using Last
# Spacing" with the spacing Tab. The script reports the time from the drop until the last field
# holds its clip, and checks that every field holds its own clip, in order, whole.
# Example: ./scripts/build.sh && bench/bulk_paste_bench.sh "$PWD/build" 30
source "$(dirname "$0")/../tests/e2e/lib.sh"
BUILD=$(cd "${1:?usage: $0 BUILD_DIR [CLIPS]}" && pwd)
CLIPS=${2:-30}
[[ $CLIPS =~ ^[1-9][0-9]*$ ]] && [ "$CLIPS" -le 30 ] || { echo "CLIPS must be 1 to 30" >&2; exit 2; }
e2e_setup "$BUILD"
TOOLS="$(cd "$(dirname "$0")/../tests/e2e/tools" && pwd)"

EXPECTED=()
for ((slot = 0; slot < CLIPS; slot++)); do
  EXPECTED+=("$(printf 'Field %02d: the quick brown fox, 0123456789 {+^%%~}' $((slot + 1)))")
  "$BUILD/make_group_clip" "$DATA" 0 1 "$slot" "${EXPECTED[$slot]}" || fail "cannot file clip $slot"
done
printf '\x05\x00{TAB}\x04\x00TAB \x00\x00' >"$DATA/Bulk.dat"
chmod 600 "$DATA/Bulk.dat"
printf '#!/bin/sh\nexec /usr/bin/python3 %q "$1" %d\n' "$TOOLS/gtk_form.py" "$CLIPS" >"$E2E_TMP/form"
chmod +x "$E2E_TMP/form"
WANTED=$(IFS='|'; echo "${EXPECTED[*]}")

start_program
wait_main_window
window_geometry "$MAIN_WIN"
start_target "$E2E_TMP/form" "Bulk Form" "$E2E_TMP/form.out"
wait_ticks 2
activate_window "$MAIN_WIN"

all_pasted() { [ "$(field_text "$E2E_TMP/form.out" fields)" = "$WANTED" ]; }
last_filled() { field_text "$E2E_TMP/form.out" fields | awk -F'|' -v n="$CLIPS" '$n != ""' | grep -q .; }
drag 1 268 10 729 385   # the centre header onto "Using Last Spacing"
START=$(date +%s.%N)     # the button is up: the drop
wait_for 60 "the last field" last_filled
END=$(date +%s.%N)
all_pasted || { echo "fields: $(field_text "$E2E_TMP/form.out" fields)"; fail "the fields do not hold their clips in order"; }
awk -v n="$CLIPS" -v start="$START" -v end="$END" 'BEGIN {
  printf "clips: %d, spacing Tab\n", n
  printf "drop to last field filled: %.2f s (%.0f ms a clip)\n", end - start, (end - start) * 1000 / n
}'
echo "every field holds its own clip, in order, no character lost"
stop_process "$TARGET_PID"
