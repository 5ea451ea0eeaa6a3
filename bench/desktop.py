"""The private desktop the real-layer benchmarks run on: an Xvfb display with openbox, a
temporary HOME, and every process started on it ended at the close."""
import os
import shutil
import signal
import subprocess
import tempfile
import time


def wait(what, condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.005)
    raise SystemExit(f"timed out waiting for {what}")


class Desktop:
    def __enter__(self):
        self.tmp = tempfile.mkdtemp()
        self.started = []
        self.env = dict(os.environ, HOME=os.path.join(self.tmp, "home"), QT_QPA_PLATFORM="xcb")
        self.env.pop("XDG_DATA_HOME", None)
        os.makedirs(self.env["HOME"])
        try:
            read_fd, write_fd = os.pipe()
            self.xvfb = self.start(["Xvfb", "-displayfd", str(write_fd), "-noreset", "-nolisten", "tcp",
                                    "-screen", "0", "1280x1024x24"], pass_fds=[write_fd])
            os.close(write_fd)
            self.env["DISPLAY"] = ":" + os.read(read_fd, 16).decode().strip()
            self.wm = self.start(["openbox"])
            wait("openbox", lambda: b"window" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True).stdout, 10)
            time.sleep(1)   # openbox maps windows a moment after it announces itself
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def start(self, args, stdout=subprocess.DEVNULL, **kwargs):
        p = subprocess.Popen(args, env=self.env, stdout=stdout, stderr=subprocess.DEVNULL, **kwargs)
        self.started.append(p)
        return p

    def data_folder(self):
        return os.path.join(self.env["HOME"], ".local/share/Tansy Software/TansyClips_Data")

    def start_program(self, program):
        """Starts the program and waits for its main window; returns (process, window id)."""
        proc = self.start([program])
        found = []

        def shown():
            r = subprocess.run(["xdotool", "search", "--name", "^ Tansy Clips  "], env=self.env,
                               capture_output=True)
            found[:] = r.stdout.split()[:1]
            return bool(found)
        wait("the main window", shown, 30)
        return proc, found[0].decode()

    def __exit__(self, *exc):
        for p in reversed(self.started):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)
