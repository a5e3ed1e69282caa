#!/usr/bin/env python3
"""The program under a window manager, as users run it.

openbox manages the X display. The program starts on a small anthology in a scratch folder and
every window it opens (main, message box, About, reading window) must wear only the program's
own frame: no frame extents from the window manager, and Motif hints asking for no decorations;
the window manager's Alt+F4 still closes the About window.
The reading window covers the work area. A second start in the same folder brings the first
copy's window back (from minimised) and ends. Then the user types into the text view and the
session ends with SIGTERM: the typed text is on disk and the web engine's helpers are gone. Last,
a new start is closed with the close button once its web engine runs: again nothing of it
outlives the program by more than a second. Last, with a panel along the top of the screen, the
program starts at 1.5 and 3 device pixels to a pixel: the main window lies on the work area to
the device pixel, a side too long for it starting at the area's edge.

    desktop_session.py <program> [screenshot-folder]

Exits 0 on success, 1 on a failure, 77 when there is no display to run on.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from user_session import (CLOSE_BUTTON_X, CLOSE_BUTTON_Y, CLOSE_TIMEOUT,  # noqa: E402
                          SKIP, TEXT_VIEW, Failure, Session,
                          find_window, make_anthology, program_environment, read,
                          report_program_output, stop_program, window_geometry,
                          xdotool, process_stats, test_main)

FIND_BUTTON = (418, 601, 73, 23)
ABOUT_BUTTON = (440, 104, 49, 54)
WAIT = 20
HELPERS_GRACE = 1.0


def xprop(window, *atoms):
    result = subprocess.run(["xprop", "-id", str(window), *atoms], capture_output=True,
                            text=True, timeout=10)
    return result.stdout


ICON_SIZES = [16, 24, 32, 48, 64, 72, 96, 128, 256]


def check_icon(window):
    """The window's icon in every size; the large ones may follow the first paint by a moment."""
    deadline = time.monotonic() + WAIT
    while True:
        out = subprocess.run(["xprop", "-len", "10000000", "-id", str(window), "_NET_WM_ICON"],
                             capture_output=True, text=True, timeout=10).stdout
        sizes = sorted({int(w) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", out) if w == h})
        if sizes == ICON_SIZES:
            return
        if time.monotonic() > deadline:
            raise Failure("the main window's icon comes in %s, not %s" % (sizes, ICON_SIZES))
        time.sleep(0.2)


def check_frame(what, window):
    """Only our frame: no window-manager frame extents, Motif hints without decorations."""
    out = xprop(window, "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS")
    extents = out.split("_NET_FRAME_EXTENTS", 1)[1].split("\n", 1)[0]
    if "not found" not in extents:
        numbers = [int(n) for n in extents.split("=", 1)[1].replace(",", " ").split()]
        if any(numbers):
            raise Failure("%s: the window manager adds a frame: _NET_FRAME_EXTENTS %s"
                          % (what, numbers))
    motif = out.split("_MOTIF_WM_HINTS", 1)[1].split("\n", 1)[0]
    if "not found" in motif:
        raise Failure("%s: no _MOTIF_WM_HINTS" % what)
    fields = [int(n, 16) for n in motif.split("=", 1)[1].replace(",", " ").split()]
    if not fields[0] & 0x2 or fields[2] != 0:
        raise Failure("%s: _MOTIF_WM_HINTS %s ask for decorations" % (what, fields))
    print("%s: frame extents %s, Motif hints %s" % (what, extents.strip(" =:") or "none",
                                                     [hex(f) for f in fields]))


def visible_windows(pid, name):
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                            "--name", name], capture_output=True, text=True, timeout=10)
    return found.stdout.split()


def wait_for_window(pid, name, what, exclude=()):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        windows = [w for w in visible_windows(pid, name) if w not in exclude]
        if windows:
            time.sleep(0.5)  # mapped and placed by the window manager
            return windows[0]
        time.sleep(0.2)
    raise Failure("%s did not appear within %d s" % (what, WAIT))


def wait_gone(pid, window, what):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        if window not in visible_windows(pid, "."):
            return
        time.sleep(0.2)
    raise Failure("%s did not close" % what)


def press_in(window, key):
    """A key pressed while `window` has the focus."""
    subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], capture_output=True,
                   timeout=10)
    time.sleep(0.3)
    xdotool("key", "--clearmodifiers", key)


def descendants(pid):
    found = []
    queue = [pid]
    while queue:
        parent = queue.pop()
        result = subprocess.run(["pgrep", "-P", str(parent)], capture_output=True, text=True)
        children = [int(p) for p in result.stdout.split()]
        found += children
        queue += children
    return found


def session_processes(session):
    """The live processes of a session: the program that leads it and the helpers it started."""
    # State, parent, process group, session.
    return [pid for pid, fields in process_stats()
            if int(fields[3]) == session and fields[0] != "Z"]


def expect_nothing_outlives(process, ended, how):
    """Nothing the program started is running a second after it ended."""
    while True:
        left = session_processes(process.pid)
        if not left:
            return
        if time.monotonic() - ended > HELPERS_GRACE:
            raise Failure("processes %s outlived the program by more than %.1f s after %s"
                          % (left, HELPERS_GRACE, how))
        time.sleep(0.05)


def engine_running(pid):
    """The web engine runs: helper processes, or its own threads in the program."""
    if descendants(pid):
        return True
    try:
        threads = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return False
    for thread in threads:
        try:
            with open("/proc/%d/task/%s/comm" % (pid, thread)) as f:
                if f.read().startswith("Chrome_"):
                    return True
        except OSError:
            pass
    return False


def wait_for_engine(pid):
    deadline = time.monotonic() + WAIT
    while not engine_running(pid):
        if time.monotonic() > deadline:
            raise Failure("the web engine did not start within %d s" % WAIT)
        time.sleep(0.2)


def screenshot(folder, name):
    if folder:
        subprocess.run(["import", "-window", "root", os.path.join(folder, name)],
                       capture_output=True, timeout=30)


def start_window_manager(root):
    log = open(os.path.join(root, "openbox.log"), "wb")
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=log, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                             capture_output=True, text=True).stdout
        if "window id" in out:
            return manager
        if manager.poll() is not None:
            raise Failure("openbox ended at once: another window manager may be running")
        time.sleep(0.2)
    raise Failure("openbox did not start")


def reserve_top(height):
    """A window that reserves `height` pixels along the top of the screen, as a panel does."""
    screen_width = int(xdotool("getdisplaygeometry").split()[0])
    panel = subprocess.Popen(["xmessage", "-name", "odelane-panel", "-title", "odelane-panel",
                              "-geometry", "%dx%d+0+0" % (screen_width, height), "panel"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    strut = "0,0,%d,0,0,0,0,0,0,%d,0,0" % (height, screen_width - 1)
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--name", "^odelane-panel$"],
                               capture_output=True, text=True, timeout=10).stdout.split()
        for window in found:
            subprocess.run(["xprop", "-id", window, "-f", "_NET_WM_STRUT_PARTIAL", "32c",
                            "-set", "_NET_WM_STRUT_PARTIAL", strut], capture_output=True,
                           timeout=10)
        if work_area()[1] == height:
            return panel
        time.sleep(0.2)
    panel.terminate()
    raise Failure("the window manager did not keep %d px at the top for a panel" % height)


def work_area():
    out = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], capture_output=True,
                         text=True).stdout
    return [int(n) for n in out.split("=", 1)[1].replace(",", " ").split()[:4]]


def check_placed_on(what, box, area):
    """On the work area to the device pixel: a side that fits centred (within the half pixel
    that an odd difference leaves), a side too long starting at the area's edge."""
    for start, length, area_start, area_length, side in ((box[0], box[2], area[0], area[2], "x"),
                                                         (box[1], box[3], area[1], area[3], "y")):
        if length > area_length:
            good = start == area_start
        else:
            good = (start >= area_start and start + length <= area_start + area_length and
                    abs(2 * start + length - (2 * area_start + area_length)) <= 1)
        if not good:
            raise Failure("%s lies at %s, off its place on the work area %s along %s"
                          % (what, list(box), area, side))


def run(program, shots=None):
    if not os.environ.get("DISPLAY"):
        print("no display: this test needs an X server (run it under xvfb-run)")
        return SKIP
    for tool in ("openbox", "xprop", "xdotool", "xmessage"):
        if shutil.which(tool) is None:
            raise Failure("%s is missing (scripts/deps.sh installs it)" % tool)

    root = tempfile.mkdtemp(prefix="odelane-desktop-")
    manager = process = panel = None
    try:
        manager = start_window_manager(root)
        make_anthology(root)
        env = program_environment(root)
        log = open(os.path.join(root, "program.log"), "wb")
        process = subprocess.Popen([program], cwd=root, env=env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        window, geometry = find_window(process)
        session = Session(window, geometry)
        check_frame("main window", window)
        check_icon(window)
        screenshot(shots, "main.png")

        # A message box: the search with an empty name.
        session.click_control(FIND_BUTTON)
        box = wait_for_window(process.pid, "^Odelane$", "the message box", exclude=(window,))
        check_frame("message box", box)
        screenshot(shots, "messagebox.png")
        press_in(box, "Return")
        wait_gone(process.pid, box, "the message box")

        about = None
        session.click_control(ABOUT_BUTTON)
        about = wait_for_window(process.pid, "^关于$", "the About window")
        check_frame("About window", about)
        screenshot(shots, "about.png")
        # The window manager's own close command still reaches the window.
        press_in(about, "alt+F4")
        wait_gone(process.pid, about, "the About window")

        # The reading window opens on a double-click and covers the work area.
        session.click_control(TEXT_VIEW, 200, 100)
        xdotool("click", "--repeat", "2", "--delay", "80", "1")
        reader = wait_for_window(process.pid, "^Odelane阅读$", "the reading window")
        time.sleep(1)
        check_frame("reading window", reader)
        workarea = work_area()
        reader_box = list(window_geometry(reader))
        if reader_box != workarea:
            raise Failure("the reading window lies at %s, not over the work area %s"
                          % (reader_box, workarea))
        print("reading window covers the work area %s" % workarea)
        screenshot(shots, "reader.png")
        xdotool("mousemove", "--sync", 400, 400)
        xdotool("click", "--repeat", "2", "--delay", "80", "1")
        wait_gone(process.pid, reader, "the reading window")

        # A second start in the same folder shows the first copy's window and ends.
        xdotool("windowminimize", "--sync", window)
        second = subprocess.run([program], cwd=root, env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=WAIT * 3)
        if second.returncode != 0:
            raise Failure("the second start ended with status %d" % second.returncode)
        if process.poll() is not None:
            raise Failure("the first copy ended when the second started")
        deadline = time.monotonic() + WAIT
        while window not in visible_windows(process.pid, "^Odelane大典$"):
            if time.monotonic() > deadline:
                raise Failure("the second start did not bring the first window back")
            time.sleep(0.2)
        mains = [w for w in visible_windows(process.pid, "^Odelane")]
        if mains != [window]:
            raise Failure("after a second start the program shows windows %s" % mains)
        print("a second start showed the first window and ended")

        # Typed text survives the end of the session.
        time.sleep(0.5)
        session.click_control(TEXT_VIEW, 200, 100)
        session.keys("ctrl+End")
        session.type(" kept through SIGTERM")
        wait_for_engine(process.pid)
        helpers = descendants(process.pid)
        os.kill(process.pid, signal.SIGTERM)
        try:
            status = process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("the program was still running %d s after SIGTERM" % WAIT)
        ended = time.monotonic()
        if status != 0:
            raise Failure("the program ended with status %d after SIGTERM" % status)
        text = read(os.path.join(root, "Tem", "00.dat"))
        if not isinstance(text, bytes) or not text.endswith(b" kept through SIGTERM"):
            raise Failure("the current text after SIGTERM is %r" % (text,))
        expect_nothing_outlives(process, ended, "SIGTERM")
        print("SIGTERM kept the typed text; the program and its %d helper processes ended"
              % len(helpers))

        # The close button ends the program and everything it started, too.
        process = subprocess.Popen([program], cwd=root, env=env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        window, geometry = find_window(process)
        wait_for_engine(process.pid)
        helpers = descendants(process.pid)
        Session(window, geometry).click_window(CLOSE_BUTTON_X, CLOSE_BUTTON_Y)
        try:
            status = process.wait(timeout=CLOSE_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program was still running %d s after the close button was "
                          "clicked" % CLOSE_TIMEOUT)
        ended = time.monotonic()
        if status != 0:
            raise Failure("the program ended with status %d after its close button" % status)
        expect_nothing_outlives(process, ended, "the close button")
        print("the close button ended the program and its %d helper processes" % len(helpers))

        # Placed to the device pixel under a panel, at scales where logical pixels round.
        panel = reserve_top(40)
        area = work_area()
        for scale in ("1.5", "3"):
            process = subprocess.Popen([program], cwd=root, env=dict(env, QT_SCALE_FACTOR=scale),
                                       stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=subprocess.STDOUT, start_new_session=True)
            window = wait_for_window(process.pid, "^Odelane大典$", "the main window at " + scale)
            box = window_geometry(window)
            check_placed_on("the main window at %s" % scale, box, area)
            print("at %s the main window lies at %s on the work area %s" % (scale, list(box), area))
            stop_program(process)
        print("desktop session passed")
        return 0
    except (Failure, subprocess.TimeoutExpired):
        report_program_output(root)
        raise
    finally:
        if process is not None and process.poll() is None:
            stop_program(process)
        if panel is not None:
            panel.terminate()
            panel.wait()
        if manager is not None:
            manager.terminate()
            manager.wait()
        shutil.rmtree(root, ignore_errors=True)


def main():
    return test_main(run, __doc__, (1, 2))


if __name__ == "__main__":
    sys.exit(main())
