#!/usr/bin/env bash
# capture_text_bench.sh BUILD_DIR [MIB]: what capturing a large text copy costs on the real X11
# layer. The real program runs on its own Xvfb; xclip copies a text of MIB mebibytes (200 by
# default); the script reports the time until the clip's data file and its history copy are
# whole on disk, the program's peak resident memory over the capture (its peak reset just
# before the copy), and the disk space the clip takes.
# Example: ./scripts/build.sh && bench/capture_text_bench.sh "$PWD/build" 200
source "$(dirname "$0")/../tests/e2e/lib.sh"
BUILD=$(cd "${1:?usage: $0 BUILD_DIR [MIB]}" && pwd)
MIB=${2:-200}
[[ $MIB =~ ^[1-9][0-9]*$ ]] || { echo "MIB must be a whole number" >&2; exit 2; }
e2e_setup "$BUILD"

# The text: lines of ASCII, written once outside the data folder.
TEXT="$E2E_TMP/large.txt"
python3 - "$TEXT" "$MIB" <<'EOF'
import sys
line = b"The quick brown fox jumps over the lazy dog, 0123456789.\n"
size = int(sys.argv[2]) << 20
block = (line * ((1 << 20) // len(line) + 1))[: 1 << 20]
with open(sys.argv[1], "wb") as f:
    for _ in range(size >> 20):
        f.write(block)
EOF
BYTES=$(stat -c %s "$TEXT")

start_program
wait_main_window
wait_ticks 1

status_kib() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$PROGRAM_PID/status"; }
# Files are written whole under another name and renamed into place, so a data file that
# holds the text is whole.
clip_whole() { [ -f "$1" ] && [ "$(stat -c %s "$1")" -ge "$BYTES" ]; }

echo 5 > "/proc/$PROGRAM_PID/clear_refs"   # the peak starts again from the resident size now
RSS_BEFORE=$(status_kib VmRSS)
START=$(date +%s.%N)
start_bg xclip -selection clipboard -i "$TEXT"
wait_for 300 "the clip's data file" clip_whole "$DATA/Clips/Clip0.img"
CLIP_DONE=$(date +%s.%N)
wait_for 300 "the history copy" clip_whole "$DATA/History/Clip0.img"
HISTORY_DONE=$(date +%s.%N)
wait_ticks 2   # marking the clipboard afterwards counts too
PEAK=$(status_kib VmHWM)
RSS_AFTER=$(status_kib VmRSS)
DISK_KIB=$(du -sk --count-links "$DATA/Clips/Clip0.img" "$DATA/History/Clip0.img" | awk '{ s += $1 } END { print s }')
DISK_SHARED_KIB=$(du -sk "$DATA/Clips/Clip0.img" "$DATA/History/Clip0.img" | awk '{ s += $1 } END { print s }')

awk -v bytes="$BYTES" -v start="$START" -v clip="$CLIP_DONE" -v hist="$HISTORY_DONE" \
    -v before="$RSS_BEFORE" -v peak="$PEAK" -v after="$RSS_AFTER" -v disk="$DISK_SHARED_KIB" \
    -v disk_links="$DISK_KIB" 'BEGIN {
  mib = bytes / 1048576
  printf "text: %.0f MiB\n", mib
  printf "copy to data file whole: %.2f s\n", clip - start
  printf "copy to history copy whole: %.2f s\n", hist - start
  printf "resident before: %.1f MiB, peak: %.1f MiB, after: %.1f MiB\n", before / 1024, peak / 1024, after / 1024
  printf "peak added: %.1f MiB = %.2f x the text\n", (peak - before) / 1024, (peak - before) * 1024 / bytes
  printf "disk: %.1f MiB (column and history counted apart: %.1f MiB)\n", disk / 1024, disk_links / 1024
}'
