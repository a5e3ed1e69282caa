#!/usr/bin/env python3
"""The banner asks for its page at start-up on every kind of display.

The program starts on a small anthology in a scratch folder with its banner's address going to
a logging proxy of this test (banner_proxy.py), and the first request for the banner's page must
reach the proxy within a few seconds of the start:
  - on a bare X server (an Xvfb of the test's own, no window manager),
  - on Qt's offscreen platform (no display at all),
  - on a Wayland-only session (a headless weston, no X server), when weston is installed.
Then, on a bare X server again, the program without its banner module beside it: it keeps
running with its window up, says once on standard error that the banner stays empty, and asks
for no page.

    banner_start.py <program> <banner_proxy.py>

Exits 0 on success, 1 on a failure, 77 when Xvfb is missing.
"""

import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from user_session import SKIP, Failure, make_anthology, read, test_main  # noqa: E402

BANNER_REQUEST = "GET http://news.odelane.example/"
# Generous for a loaded machine; a start that waits for the minute reload misses it by far.
REQUEST_TIMEOUT = 20
START_TIMEOUT = 60
MODULE_MESSAGE = "the banner stays empty"



def clean_up(process, proxy, display, scratch):
    """Ends what one case started and removes its folder; None where it got no further."""
    if process is not None:
        stop_program(process)
    if proxy is not None:
        proxy.close()
    if display is not None:
        display.close()
    shutil.rmtree(scratch, ignore_errors=True)

def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Proxy:
    """banner_proxy.py on a free loopback port; the lines it logs, one request each."""

    def __init__(self, script):
        self.port = free_port()
        self.process = subprocess.Popen([sys.executable, script, str(self.port)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        if self.next_line(10) != "ready":
            raise Failure("the logging proxy did not start")

    def next_line(self, timeout):
        """The next line the proxy logs, or None when none comes within the timeout."""
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            return None
        return self.process.stdout.readline().decode().strip()

    def close(self):
        self.process.stdin.close()  # the proxy ends with its standard input
        self.process.wait(timeout=10)


class Display:
    """A display server of the test's own and the environment that reaches it."""

    def __init__(self, kind, scratch):
        self.process = None
        self.env = {}
        if kind == "x11":
            read_end, write_end = os.pipe()
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp"], pass_fds=[write_end], stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            os.close(write_end)
            ready, _, _ = select.select([read_end], [], [], 20)
            number = os.read(read_end, 64).decode().strip() if ready else ""
            os.close(read_end)
            socket_path = "/tmp/.X11-unix/X" + number
            deadline = time.monotonic() + 20
            while number and not os.path.exists(socket_path) and time.monotonic() < deadline:
                time.sleep(0.1)
            if not number or not os.path.exists(socket_path):
                self.close()
                raise Failure("Xvfb did not start")
            self.env = {"DISPLAY": ":" + number}
        elif kind == "wayland":
            runtime = os.path.join(scratch, "runtime")
            os.mkdir(runtime, 0o700)
            self.process = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--socket=odelane-banner",
                 "--idle-time=0"], env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            socket_path = os.path.join(runtime, "odelane-banner")
            deadline = time.monotonic() + 20
            while not os.path.exists(socket_path) and time.monotonic() < deadline:
                time.sleep(0.1)
            if not os.path.exists(socket_path):
                self.close()
                raise Failure("weston did not start")
            self.env = {"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "odelane-banner"}
        else:
            self.env = {"QT_QPA_PLATFORM": "offscreen"}

    def close(self):
        if self.process is not None:
            self.process.terminate()
            self.process.wait(timeout=10)


def start_program(program, root, display, proxy):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "https_proxy",
                        "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY")}
    env.update(display.env)
    env.update({
        "ODELANE_PROGRAM_FOLDER": os.path.join(root, "bin") + "/",
        "http_proxy": "http://127.0.0.1:%d" % proxy.port,
        "ASAN_OPTIONS": "detect_leaks=0:new_delete_type_mismatch=0",
    })
    log = open(os.path.join(root, "program.log"), "wb")
    try:
        # A session of its own, so that the web engine's helpers end with the program.
        return subprocess.Popen([program], cwd=root, env=env, stdin=subprocess.DEVNULL,
                                stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    finally:
        log.close()


def stop_program(process):
    for sig in (signal.SIGTERM, signal.SIGKILL):
        if process.poll() is not None:
            break
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            break
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
    process.wait()


def program_output(root):
    output = read(os.path.join(root, "program.log"))
    return output.decode(errors="replace") if isinstance(output, bytes) else ""


def first_request(program, proxy_script, kind):
    """Starts the program on the display and returns the seconds to the banner's request."""
    scratch = tempfile.mkdtemp(prefix="odelane-banner-")
    display = proxy = process = None
    try:
        make_anthology(scratch)
        display = Display(kind, scratch)
        proxy = Proxy(proxy_script)
        started = time.monotonic()
        process = start_program(program, scratch, display, proxy)
        line = proxy.next_line(REQUEST_TIMEOUT)
        elapsed = time.monotonic() - started
        if process.poll() is not None:
            raise Failure("%s: the program ended with status %d:\n%s"
                          % (kind, process.returncode, program_output(scratch)))
        if line != BANNER_REQUEST:
            raise Failure("%s: %s within %d s of the start, expected %r\n%s"
                          % (kind, "the proxy saw %r" % line if line else "no request came",
                             REQUEST_TIMEOUT, BANNER_REQUEST, program_output(scratch)))
        return elapsed
    finally:
        clean_up(process, proxy, display, scratch)


def without_module(program, proxy_script):
    """The program copied to a folder of its own, without the module that lies beside it."""
    scratch = tempfile.mkdtemp(prefix="odelane-banner-")
    display = proxy = process = None
    try:
        make_anthology(scratch)
        alone = os.path.join(scratch, "alone")
        os.mkdir(alone)
        shutil.copy2(program, alone)
        display = Display("x11", scratch)
        proxy = Proxy(proxy_script)
        process = start_program(os.path.join(alone, os.path.basename(program)), scratch,
                                display, proxy)
        deadline = time.monotonic() + START_TIMEOUT
        while MODULE_MESSAGE not in program_output(scratch):
            if process.poll() is not None:
                raise Failure("without its module the program ended with status %d:\n%s"
                              % (process.returncode, program_output(scratch)))
            if time.monotonic() > deadline:
                raise Failure("without its module the program said nothing about it in %d s:\n%s"
                              % (START_TIMEOUT, program_output(scratch)))
            time.sleep(0.1)
        # The start is over by now: the window stays and nothing is asked for.
        line = proxy.next_line(2)
        if line is not None:
            raise Failure("without its module the proxy saw %r" % line)
        if process.poll() is not None:
            raise Failure("without its module the program ended with status %d"
                          % process.returncode)
        if shutil.which("xdotool"):
            window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                     str(process.pid), "--name", "^Odelane"],
                                    capture_output=True, text=True,
                                    env=dict(os.environ, **display.env), timeout=10)
            if not window.stdout.split():
                raise Failure("without its module the program shows no window")
        lines = [l for l in program_output(scratch).splitlines() if MODULE_MESSAGE in l]
        if len(lines) != 1 or "odelane-banner" not in lines[0]:
            raise Failure("expected one line naming the module, got %r" % lines)
        print("without its module: running, window up, said: %s" % lines[0])
    finally:
        clean_up(process, proxy, display, scratch)


def run(program, proxy_script):
    if shutil.which("Xvfb") is None:
        print("Xvfb is missing: this test needs it (scripts/deps.sh installs it)")
        return SKIP
    kinds = ["x11", "offscreen"]
    if shutil.which("weston"):
        kinds.append("wayland")
    else:
        print("weston is missing: the Wayland start is not tried")
    for kind in kinds:
        elapsed = first_request(program, proxy_script, kind)
        print("%s: the banner's page was asked for %.1f s after the start" % (kind, elapsed))
    without_module(program, proxy_script)
    print("banner start passed")
    return 0


def main():
    return test_main(run, __doc__, (2,))


if __name__ == "__main__":
    sys.exit(main())
