#!/usr/bin/env bash
# Bulk paste on a real X display: three clips filed in the centre group ("Ann", "Smith",
# "ann@example.org"), a GTK form with three fields has the focus, and the group's header,
# dragged with real pointer events onto "Using Last Spacing" with the spacing Tab, fills the
# three fields in order.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
TOOLS="$(cd "$(dirname "$0")" && pwd)/tools"

# Places in the window's client area at 96 DPI (15 twips a pixel): the centre group's header at
# the top, the bulk paste areas below the viewer at the right ("Choosing Spacing" left,
# "Using Last Spacing" right).
CENTRE_HEADER=(268 10)
USING_LAST_SPACING=(729 385)

VALUES=("Ann" "Smith" "ann@example.org")
for slot in 0 1 2; do
  "$BUILD_DIR/make_group_clip" "$DATA" 0 1 "$slot" "${VALUES[$slot]}" || fail "cannot file clip $slot"
done
# The spacing Tab, as the bulk paste dialog stores it: keys, display, no text stripping.
printf '\x05\x00{TAB}\x04\x00TAB \x00\x00' >"$DATA/Bulk.dat"
chmod 600 "$DATA/Bulk.dat"

# form FIELDS: the GTK form as a target program that takes its seconds as the only argument.
form() {
  printf '#!/bin/sh\nexec /usr/bin/python3 %q "$1" %d\n' "$TOOLS/gtk_form.py" "$1" >"$E2E_TMP/form$1"
  chmod +x "$E2E_TMP/form$1"
  echo "$E2E_TMP/form$1"
}

start_program
wait_main_window
window_geometry "$MAIN_WIN"

start_target "$(form 3)" "Bulk Form" "$E2E_TMP/form.out"
wait_ticks 2   # a whole tick sees the form in front: the paste target
activate_window "$MAIN_WIN"
drag 1 "${CENTRE_HEADER[@]}" "${USING_LAST_SPACING[@]}"
wait_field_text "$E2E_TMP/form.out" fields "Ann|Smith|ann@example.org"
pass "the centre group's three clips filled the form's three fields in order"

# Nothing was captured from the bulk paste's own clipboard content.
wait_ticks 2
[ "$(clip_count "$DATA/Clips")" -eq 0 ] || fail "the bulk paste's clips were captured again"
pass "the pasted clips were not captured again"
stop_process "$TARGET_PID"
