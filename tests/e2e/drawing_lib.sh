# Helpers of the drawing editor's end-to-end tests, sourced after lib.sh.
EDITOR_TITLE="^Tansy Clips drawing editor\$"

# start_with_picture_clip W H: the program started, and a W x H picture copied and captured as
# its first clip (the PNG in $E2E_TMP/pic.png); the main window's place in X, Y, ...
start_with_picture_clip() {
  start_program
  wait_main_window
  "$BUILD_DIR/make_picture" "$1" "$2" "$E2E_TMP/pic.png" || fail "making the picture"
  xclip -selection clipboard -t image/png -i "$E2E_TMP/pic.png"
  wait_clip_count "$DATA/Clips" 1 "the picture clip"
  wait_ticks 1
  window_geometry "$MAIN_WIN"
}

# open_editor [ROW]: after window_geometry "$MAIN_WIN", a right click on a Clipboard row (the
# first by default) opens the drawing editor; its window in EDITOR.
open_editor() {
  activate_window "$MAIN_WIN"
  xdotool mousemove $((X + 60)) $((Y + 107 + 16 * ${1:-0})) click 3
  wait_for 30 "the drawing editor" window_with_title "$EDITOR_TITLE"
  EDITOR=$(xdotool search --name "$EDITOR_TITLE" | head -1)
  activate_window "$EDITOR"
}
editor_closed() { ! xdotool search --onlyvisible --name "$EDITOR_TITLE" >/dev/null 2>&1; }
main_hidden() { ! xdotool search --onlyvisible --name "$(xdotool getwindowname "$MAIN_WIN")" >/dev/null 2>&1; }
main_shown() { ! main_hidden; }

# ask_save_as KEY PATH: "Save as File" (Alt+F), the file type by its key in " Filetype" (alt+p:
# PNG, alt+r: transparent GIF, ...), PATH typed into the save dialog.
ask_save_as() {
  activate_window "$EDITOR"
  xdotool key --clearmodifiers alt+f
  wait_for 15 "the file type question" window_with_title "^ Filetype\$"
  activate_window "$(xdotool search --name '^ Filetype$' | head -1)"
  xdotool key --clearmodifiers "$1"
  wait_for 15 "the save dialog" window_with_title "^Save as "
  activate_window "$(xdotool search --name '^Save as ' | head -1)"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key --clearmodifiers Return
}
# save_as KEY PATH: the same, then waits until PATH is written.
save_as() {
  ask_save_as "$@"
  wait_for 20 "$2 to be written" test -s "$2"
}
