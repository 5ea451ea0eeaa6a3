#!/usr/bin/env bash
# The data folder on a real X display, driven with the keyboard as a user would: the Options
# button, "Data Location, Backup and Font Size", "Select Folder" with a folder path typed into
# the folder chooser, "Move current data to this folder". The window keeps showing its clips
# (a click on a row loads the clip from the new folder), new captures land in the new folder,
# and after a restart the program still uses it. Then a backup into another folder, a clip
# captured after it, and a restore from the backup: the earlier clips are back, the later one
# is gone, and the backup is untouched.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
MOVED="$HOME/Work/TansyClips_Data"
BACKUP="$HOME/Backups/TansyClips_Data"

clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
pointer_is() { [ "$(cat "$DATA/Data.dir" 2>/dev/null)" = "$1" ]; }
# The newest window called TITLE (the data folder dialog has the options dialog's caption).
newest_window() { xdotool search --name "$1" 2>/dev/null | tail -1; }
windows_named() { xdotool search --name "$1" 2>/dev/null | wc -l; }
windows_named_are() { [ "$(windows_named "$1")" -eq "$2" ]; }
message_shown() { xdotool search --name '^ Tansy Clips$' >/dev/null 2>&1; }
message_gone() { ! message_shown; }

# open_data_dialog: the options dialog from the main window's Options button, then its first
# button (it has the focus) opens the data folder dialog.
open_data_dialog() {
  window_geometry "$MAIN_WIN"
  xdotool mousemove $((X + 589)) $((Y + 121)) click 1
  wait_for 15 "the options dialog" windows_named_are '^ Options$' 1
  activate_window "$(newest_window '^ Options$')"
  xdotool key space
  wait_for 15 "the data folder dialog" windows_named_are '^ Options$' 2
  DATA_DIALOG=$(newest_window '^ Options$')
  activate_window "$DATA_DIALOG"
}

# choose_folder PATH: "Select Folder" (Alt+S), the path typed into the chooser, Enter.
choose_folder() {
  xdotool key alt+s
  wait_for 15 "the folder chooser" window_with_title 'Please select a folder.'
  activate_window "$(newest_window 'Please select a folder.')"
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for 15 "the folder chooser to close" bash -c "! xdotool search --name 'Please select a folder.'"
  activate_window "$DATA_DIALOG"
}


# confirm_message: the message box the operation ends with, closed with Enter.
confirm_message() {
  wait_for 120 "the message that the operation is complete" message_shown
  activate_window "$(newest_window '^ Tansy Clips$')"
  xdotool key Return
  wait_for 15 "the message to close" message_gone
}

close_dialogs() {
  activate_window "$DATA_DIALOG"
  xdotool key Escape
  wait_for 15 "the data folder dialog to close" windows_named_are '^ Options$' 1
  activate_window "$(newest_window '^ Options$')"
  xdotool key Escape
  wait_for 15 "the options dialog to close" windows_named_are '^ Options$' 0
}

# click_clipboard_row N: a click on row N (0 at the top) of the Clipboard column.
click_clipboard_row() {
  window_geometry "$MAIN_WIN"
  xdotool mousemove $((X + 60)) $((Y + 107 + 16 * $1)) click 1
}

# The folders exist, as the chooser's "Create New Folder" would have made them.
mkdir -p "$HOME/Work" "$HOME/Backups"
start_program
wait_main_window
printf 'clip before the move' | xclip -selection clipboard -i
wait_clip_count "$DATA/Clips" 1 "the first clip"
printf 'second clip before the move' | xclip -selection clipboard -i
wait_clip_count "$DATA/Clips" 2 "the second clip"
wait_ticks 1

# ---- move ----
open_data_dialog
choose_folder "$HOME/Work"
xdotool key alt+m   # "Move current data to this folder"
confirm_message
wait_for 10 "Data.dir to name the new folder" pointer_is "$MOVED/"
[ "$(clip_count "$MOVED/Clips")" -eq 2 ] || fail "the moved folder holds $(clip_count "$MOVED/Clips") clips, not 2"
[ "$(clip_count "$DATA/Clips")" -eq 0 ] || fail "the old folder still holds clips"
[ -f "$DATA/ClipQuib.def" ] || fail "the settings went with the data"
close_dialogs
pass "the data folder moved through the dialog"

click_clipboard_row 1
wait_for 10 "a click on the second row to load the older clip" clipboard_is 'clip before the move'
wait_ticks 2
printf 'clip after the move' | xclip -selection clipboard -i
wait_clip_count "$MOVED/Clips" 3 "a capture into the new folder"
[ "$(clip_count "$DATA/Clips")" -eq 0 ] || fail "a capture went into the old folder"
pass "the window shows the moved clips and captures land in the new folder"

stop_process "$PROGRAM_PID"
start_program
wait_main_window
printf 'clip after the restart' | xclip -selection clipboard -i
wait_clip_count "$MOVED/Clips" 4 "a capture after the restart"
wait_ticks 1
pass "after a restart the program still uses the moved folder"

# ---- backup, then restore ----
open_data_dialog
choose_folder "$HOME/Backups"
xdotool key alt+b   # "Make a backup in this folder"
confirm_message
[ "$(clip_count "$BACKUP/Clips")" -eq 4 ] || fail "the backup holds $(clip_count "$BACKUP/Clips") clips, not 4"
pointer_is "$MOVED/" || fail "a backup changed Data.dir"
close_dialogs
backup_before=$(cd "$BACKUP" && find . -type f -exec md5sum {} + | sort)

printf 'clip after the backup' | xclip -selection clipboard -i
wait_clip_count "$MOVED/Clips" 5 "a capture after the backup"
wait_ticks 1

open_data_dialog
choose_folder "$HOME/Backups"
xdotool key alt+r   # "Restore data from this folder"
# The data in use is about to be replaced: "Continue" (Alt+C; "Cancel" is the default).
wait_for 15 "the question before the data is replaced" window_with_title '^Tansy$'
activate_window "$(newest_window '^Tansy$')"
xdotool key alt+c
confirm_message
[ "$(clip_count "$MOVED/Clips")" -eq 4 ] || fail "after the restore the folder holds $(clip_count "$MOVED/Clips") clips, not 4"
close_dialogs
click_clipboard_row 0
wait_for 10 "a click on the first row to load the newest clip of the backup" clipboard_is 'clip after the restart'
[ "$(cd "$BACKUP" && find . -type f -exec md5sum {} + | sort)" = "$backup_before" ] || fail "the restore changed the backup"
pointer_is "$MOVED/" || fail "a restore changed Data.dir"
pass "a restore brings back the backup's clips and leaves the backup as it was"
stop_process "$PROGRAM_PID"
