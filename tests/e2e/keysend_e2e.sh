#!/usr/bin/env bash
# The keystroke sender typing into a real window through XTest: ASCII with shifted characters
# and escaped grammar characters, Tab moving between fields, modifier groups, characters the
# keymap lacks (typed on a spare keycode), lock keys as they were, and the keymap unchanged.
source "$(dirname "$0")/lib.sh"
if [ -n "${KEYSEND_DEBUG:-}" ]; then set -x; fi
e2e_setup "$1"
DRIVER="$BUILD_DIR/keysend_driver"
TARGET="$BUILD_DIR/keysend_target"

xmodmap -pke > "$E2E_TMP/keymap.before"

# type_into KEYS EXPECTED1 EXPECTED2 WHAT: a fresh target window gets KEYS; its fields must
# then hold EXPECTED1 and EXPECTED2.
n=0
# DRIVER_RUNS_ON (milliseconds) keeps the driver's event loop running after the string.
type_into() {
  local keys=$1 want1=$2 want2=$3 what=$4
  n=$((n + 1))
  local out="$E2E_TMP/target$n.out"
  start_target "$TARGET" "Keysend Target" "$out"
  "$DRIVER" "$keys" ${DRIVER_RUNS_ON:+"$DRIVER_RUNS_ON"} || fail "$what: the driver failed"
  wait_field_text "$out" typed1 "$want1"
  wait_field_text "$out" typed2 "$want2"
  stop_process "$TARGET_PID"
  local got1 got2
  got1=$(sed -n 's/^1://p' "$out")
  got2=$(sed -n 's/^2://p' "$out")
  [ "$got1" = "$want1" ] || fail "$what: first field holds '$got1', expected '$want1'"
  [ "$got2" = "$want2" ] || fail "$what: second field holds '$got2', expected '$want2'"
  pass "$what"
}

type_into 'Hello, World! AZaz09 @#$&*_|:"<>?' 'Hello, World! AZaz09 @#$&*_|:"<>?' '' \
  "plain ASCII with shifted characters"
type_into 'a{+}b{^}{%}{~}{(}{)}{{}{}}[]' 'a+b^%~(){}[]' '' "grammar characters in braces"
type_into '+(abc)d{x 3}{NUMPAD4}{numpad2}' 'ABCdxxx42' '' "a Shift group, a count and number-pad keys"
type_into 'left{TAB}right' 'left' 'right' "{TAB} moves to the second field"
type_into 'one~{TAB 0}two' 'one' '' "an early end sends nothing after it"
type_into 'caf'$'\xc3\xa9'' 5'$'\xe2\x82\xac'' Stra'$'\xc3\x9f''e '$'\xe4\xb8\xad' \
  'caf'$'\xc3\xa9'' 5'$'\xe2\x82\xac'' Stra'$'\xc3\x9f''e '$'\xe4\xb8\xad' '' \
  "characters outside the keymap"
type_into $'\xc3\xa9{TAB}\xc3\xa9' $'\xc3\xa9' $'\xc3\xa9' "a spare-keycode character in each field"
# A busy window reads its keys (and the keymap) a while after they were sent, here after the
# sender has ended: the spare keycodes must still carry their characters when it gets to them.
KEYSEND_TARGET_STALL_MS=1500 type_into 'caf'$'\xc3\xa9'' '$'\xe4\xb8\xad' 'caf'$'\xc3\xa9'' '$'\xe4\xb8\xad' '' \
  "characters outside the keymap typed into a window that reads them late"
# The same while the sender goes on running: its quiet-time undo must wait for the window too.
KEYSEND_TARGET_STALL_MS=2500 DRIVER_RUNS_ON=4000 type_into 'caf'$'\xc3\xa9'' '$'\xe4\xb8\xad' \
  'caf'$'\xc3\xa9'' '$'\xe4\xb8\xad' '' "the same while the sender runs on past its quiet time"

# Function keys this keymap lacks go out on a spare keycode held until their release.
"$DRIVER" '{F16}+{F13}' || fail "the driver failed on keys outside the keymap"
xmodmap -pke > "$E2E_TMP/keymap.after"
diff "$E2E_TMP/keymap.before" "$E2E_TMP/keymap.after" >&2 || fail "the keymap changed"
pass "keymap as before"

# Lock keys: Caps Lock on before the call types the layout's capitals and stays on.
caps_on() { xset q | grep -q 'Caps Lock: *on'; }
"$BUILD_DIR/keysend_driver" '{CAPSLOCK}'   # the string's own toggle is undone afterwards
caps_on && fail "{CAPSLOCK} in a string changed the state left afterwards"
caps_on_within() { local end=$((SECONDS + $1)); until caps_on; do [ $SECONDS -ge $end ] && return 1; sleep 0.1; done; }
for attempt in 1 2 3; do
  xdotool key Caps_Lock
  caps_on_within 2 && break
done
caps_on || fail "could not switch Caps Lock on for the test"
type_into 'Ab' 'Ab' '' "Caps Lock on: the layout's shift state still decides"
caps_on || fail "Caps Lock was not left on"
xdotool key Caps_Lock
pass "lock keys as they were"
