#!/usr/bin/env python3
"""What users feel of the clipboard monitor, on the real X11 layer under Xvfb + openbox:

- copy-to-clip latency over 30 copies (xclip copies a text; the time until the clip's data
  file appears, xclip's own start included),
- resident memory of the program after 100 captures,
- idle CPU with a 10 MB text on the clipboard (CPU-seconds per hour, from /proc over the
  idle period), of the program and of the X server and the window manager beside it.

  bench/capture_events_bench.py PROGRAM [IDLE_SECONDS]

Run it once for each program to compare (for example this build and the one-second poll
before it). Prints one line per measure.
"""
import os
import statistics
import subprocess
import sys
import time

from desktop import Desktop, wait


def clip_count(folder):
    try:
        return sum(1 for n in os.listdir(folder) if n.startswith("Clip") and n.endswith(".img"))
    except FileNotFoundError:
        return 0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def shares_mib(pid):
    """The program's proportional share of its resident pages and its own (anonymous) pages:
    most of the resident size is the Qt and system libraries' pages, shared with every other
    program that maps them."""
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            name, _, rest = line.partition(":")
            if name in ("Pss", "Anonymous"):
                values[name] = int(rest.split()[0]) / 1024
    return values.get("Pss", 0.0), values.get("Anonymous", 0.0)


def copy(text_or_file, env):
    args = ["xclip", "-selection", "clipboard", "-i"]
    if os.path.isfile(text_or_file):
        subprocess.run(args + [text_or_file], env=env, check=True)
    else:
        subprocess.run(args, input=text_or_file.encode(), env=env, check=True)


def main():
    program = os.path.abspath(sys.argv[1])
    idle_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 600
    with Desktop() as desktop:
        env = desktop.env
        proc, _ = desktop.start_program(program)
        xvfb, wm, tmp = desktop.xvfb, desktop.wm, desktop.tmp
        time.sleep(2)
        clips = os.path.join(desktop.data_folder(), "Clips")

        latencies = []
        for i in range(30):
            before = clip_count(clips)
            t0 = time.monotonic()
            copy(f"latency {i}", env)
            wait("a clip", lambda: clip_count(clips) > before, 5)
            latencies.append((time.monotonic() - t0) * 1000)
            time.sleep(0.3)
        latencies.sort()
        print(f"copy-to-clip latency over 30 copies: p50 {statistics.median(latencies):.0f} ms, "
              f"p90 {latencies[26]:.0f} ms, worst {latencies[-1]:.0f} ms")

        for i in range(70):
            copy(f"capture {i}", env)
            time.sleep(0.25)
        time.sleep(2)
        pss, anonymous = shares_mib(proc.pid)
        print(f"resident memory after 100 captures: {rss_mib(proc.pid):.1f} MiB "
              f"(proportional share {pss:.1f} MiB, its own anonymous pages {anonymous:.1f} MiB)")

        big = os.path.join(tmp, "big.txt")
        with open(big, "w") as f:
            f.write(("ten megabytes of text " * 50 + "\n") * 9200)
        copy(big, env)
        time.sleep(5)
        cpu0 = [cpu_seconds(p.pid) for p in (proc, xvfb, wm)]
        time.sleep(idle_seconds)
        used = [cpu_seconds(p.pid) - c for p, c in zip((proc, xvfb, wm), cpu0)]
        print(f"idle CPU with a 10 MB text on the clipboard: {used[0]:.2f} CPU-s over {idle_seconds:.0f} s "
              f"= {used[0] * 3600 / idle_seconds:.2f} CPU-s per hour (X server {used[1] * 3600 / idle_seconds:.2f}, "
              f"window manager {used[2] * 3600 / idle_seconds:.2f} CPU-s per hour)")


if __name__ == "__main__":
    main()
