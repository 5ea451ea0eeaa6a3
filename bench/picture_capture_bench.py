#!/usr/bin/env python3
"""What users feel when they copy a large picture, on the real X11 layer under Xvfb + openbox.

Another process (tests/e2e/tools/silent_owner) owns a 6000 x 4000 PNG as image/png: a noise
picture (about 70 MB: it does not compress) and a gradient. For each, from the moment the
owner takes the clipboard:
- copy to data file: until the clip's data file is in the Clipboard column,
- copy to history: until its history copy is there,
- peak memory over the program's baseline (VmHWM after resetting it, minus VmRSS before),
- the longest answer to the window manager's ping (_NET_WM_PING every 50 ms, ping_probe)
  during the capture, and the pings never answered,
- how many times the owner was asked for image/png,
- a paste of the republished picture by another client (xclip, once the clip is stored): its
  time and whether it got the owner's bytes unchanged (its pings count in the slowest answer).

  bench/picture_capture_bench.py BUILD_DIR [RUNS]

BUILD_DIR holds tansyclips, silent_owner, ping_probe and make_picture.
"""
import os
import subprocess
import sys
import time

from desktop import Desktop, wait


def files(folder):
    try:
        return set(n for n in os.listdir(folder) if n.startswith("Clip") and n.endswith(".img"))
    except FileNotFoundError:
        return set()


def status(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    with Desktop() as desktop:
        env, tmp = desktop.env, desktop.tmp
        pictures = {}
        for kind in ("noise", "gradient"):
            path = os.path.join(tmp, kind + ".png")
            subprocess.run([os.path.join(build, "make_picture"), "6000", "4000", path, kind], env=env, check=True)
            pictures[kind] = path

        proc, window = desktop.start_program(os.path.join(build, "tansyclips"))
        time.sleep(3)
        clips, history = (os.path.join(desktop.data_folder(), f) for f in ("Clips", "History"))

        print(f"load average at start: {os.getloadavg()[0]:.1f}")
        for run in range(runs):
            for kind, path in pictures.items():
                time.sleep(2)
                baseline = status(proc.pid, "VmRSS")
                with open(f"/proc/{proc.pid}/clear_refs", "w") as f:
                    f.write("5")   # the peak resident memory starts again from now
                clips_before, history_before = files(clips), files(history)
                ping = desktop.start([os.path.join(build, "ping_probe"), window, "8"],
                                     stdout=subprocess.PIPE, text=True)
                time.sleep(0.2)
                log = os.path.join(tmp, f"owner-{kind}-{run}.log")
                with open(log, "w") as out:
                    owner = desktop.start([os.path.join(build, "silent_owner"), "--serve", "image/png=" + path],
                                          stdout=out)
                    wait("the owner", lambda: "owning" in open(log).read(), 10)
                    t0 = time.monotonic()
                    wait("the data file", lambda: len(files(clips)) > len(clips_before), 60)
                    to_file = time.monotonic() - t0
                    wait("the history copy", lambda: len(files(history)) > len(history_before), 60)
                    to_history = time.monotonic() - t0
                    peak = status(proc.pid, "VmHWM") - baseline
                    started = time.monotonic()
                    pasted = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "image/png"], env=env,
                                            stdout=subprocess.PIPE, timeout=60).stdout
                    paste = time.monotonic() - started
                    with open(path, "rb") as f:
                        identical = pasted == f.read()
                    pings = ping.communicate(timeout=30)[0].strip()
                    owner.wait(30)
                requests = open(log).read().count("request image/png")
                print(f"{kind} 6000x4000 PNG ({os.path.getsize(path) / 1e6:.1f} MB), run {run + 1}: "
                      f"data file {to_file:.2f} s, history {to_history:.2f} s, "
                      f"peak memory +{peak:.0f} MiB ({peak / 68.7:.2f} x the 68.7 MiB bitmap), {pings}, "
                      f"image/png transfers {requests}, paste elsewhere {paste:.2f} s "
                      f"({'the owner' + chr(39) + 's bytes' if identical else 'OTHER BYTES'}), "
                      f"load {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
