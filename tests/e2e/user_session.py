#!/usr/bin/env python3
"""A user's session with the reader on a real X display, driven with xdotool.

The program starts on a small anthology of its own in a scratch folder. The user steps through
the entry list with the arrow keys, types into the text view, steps forward with the tool
button (which replaces what was typed) and types again, then closes the window with the
frame's close button. The files the close writes are then checked byte for byte.

    user_session.py <program>

Exits 0 on success, 1 on a failure, 77 when there is no display to run on.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77

# The frame around the client area, and the main window's client size.
CLIENT_LEFT, CLIENT_TOP = 11, 32
FRAME_RIGHT, FRAME_BOTTOM = 11, 10
CLIENT_WIDTH, CLIENT_HEIGHT = 538, 657
WINDOW_WIDTH = CLIENT_LEFT + CLIENT_WIDTH + FRAME_RIGHT
WINDOW_HEIGHT = CLIENT_TOP + CLIENT_HEIGHT + FRAME_BOTTOM

# Client boxes (left, top, width, height) of the controls the user touches.
TEXT_VIEW = (32, 184, 473, 409)
FORWARD_BUTTON = (80, 105, 49, 54)
# The frame's close button: x from width - 188 + 158 to width - 188 + 181, y from 5 to 29.
CLOSE_BUTTON_X = WINDOW_WIDTH - 188 + 169
CLOSE_BUTTON_Y = 17

START_TIMEOUT = 90  # a sanitizer build with the web engine starts slowly on a busy machine
CLOSE_TIMEOUT = 30
# The program handles the events in order; the pause is longer than the double-click interval
# (400 ms), so two clicks never make a double-click, and lets a watcher of the screen follow.
STEP_PAUSE = 0.5


def gbk(text):
    return text.encode("gbk")


ENTRIES = [
    gbk("001 柳永"),
    gbk("002 苏轼"),
    gbk("003 李清照"),
]
LIST_FILE = b"".join(entry + b"\r\n" for entry in ENTRIES)
ENTRY_FILES = {
    "01.txt": gbk("柳永\r\n雨霖铃\r\n寒蝉凄切\r\n"),
    "02.txt": gbk("苏轼\r\n水调歌头\r\n明月几时有\r\n"),
    # Blank lines at the end are not part of the text.
    "03.txt": gbk("李清照\r\n声声慢\r\n寻寻觅觅\r\n\r\n\r\n   \r\n"),
}
CURRENT_TEXT = gbk("欢迎\r\n")

TYPED_THEN_REPLACED = "lost "
TYPED_AND_KEPT = "Hi "
# The third entry with what was typed at its start; saved without the trailing blank lines and
# without a final break.
EXPECTED_CURRENT_TEXT = TYPED_AND_KEPT.encode() + gbk("李清照\r\n声声慢\r\n寻寻觅觅")
EXPECTED_SETTINGS = (
    b"[Font]\r\n"
    b"font1=" + gbk("新宋体") + b"\r\n"
    b"size1=11\r\n"
    b"color1=0\r\n"
    b"[Temp]\r\n"
    b"check1=0\r\n"
    b"check2=1\r\n"
    b"check3=0\r\n"
    b"check4=0\r\n"
    b"item1=2\r\n"
    b"topline=1\r\n"
    b"[color]\r\n"
    b"color2=16777215\r\n"
)


class Failure(Exception):
    pass


def xdotool(*args, timeout=10):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                            timeout=timeout)
    if result.returncode != 0:
        raise Failure("xdotool %s failed: %s" % (" ".join(map(str, args)), result.stderr.strip()))
    return result.stdout


def make_anthology(root):
    os.makedirs(os.path.join(root, "Data", "Odelane"))
    os.makedirs(os.path.join(root, "Tem"))
    os.makedirs(os.path.join(root, "bin"))
    write(os.path.join(root, "Data", "Odelane", "list.txt"), LIST_FILE)
    for name, text in ENTRY_FILES.items():
        write(os.path.join(root, "Data", "Odelane", name), text)
    write(os.path.join(root, "Tem", "00.dat"), CURRENT_TEXT)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as error:
        return "<%s>" % error.strerror


def expect_bytes(what, path, expected):
    actual = read(path)
    if actual != expected:
        raise Failure("%s:\n  expected %r\n  found    %r" % (what, expected, actual))


def find_window(process):
    """The main window once it is mapped, at its full size."""
    deadline = time.monotonic() + START_TIMEOUT
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise Failure("the program ended during start-up with status %d" % process.returncode)
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                str(process.pid), "--name", "^Odelane"],
                               capture_output=True, text=True, timeout=10)
        for window in found.stdout.split():
            geometry = window_geometry(window)
            if geometry and geometry[2:] == (WINDOW_WIDTH, WINDOW_HEIGHT):
                screen = tuple(int(n) for n in xdotool("getdisplaygeometry").split())
                x, y = geometry[0], geometry[1]
                if x < 0 or y < 0 or x + WINDOW_WIDTH > screen[0] or y + WINDOW_HEIGHT > screen[1]:
                    raise Failure("the window (%d,%d %dx%d) does not fit on the %dx%d screen"
                                  % (geometry + screen))
                return window, geometry
        time.sleep(0.2)
    raise Failure("no window of %dx%d named Odelane... appeared within %d s"
                  % (WINDOW_WIDTH, WINDOW_HEIGHT, START_TIMEOUT))


def window_geometry(window):
    result = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                            capture_output=True, text=True, timeout=10)
    if result.returncode != 0:
        return None
    values = dict(line.split("=", 1) for line in result.stdout.split() if "=" in line)
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


class Session:
    def __init__(self, window, geometry):
        self.window = window
        self.left, self.top = geometry[0], geometry[1]

    def click_window(self, x, y):
        """A left click at a point of the window, frame included."""
        xdotool("mousemove", "--sync", self.left + x, self.top + y)
        time.sleep(0.05)
        xdotool("click", "1")
        time.sleep(STEP_PAUSE)

    def click_control(self, box, dx=None, dy=None):
        """A left click inside a control's client box, at its centre unless told."""
        left, top, width, height = box
        x = left + (width // 2 if dx is None else dx)
        y = top + (height // 2 if dy is None else dy)
        self.click_window(CLIENT_LEFT + x, CLIENT_TOP + y)

    def keys(self, *names):
        for name in names:
            xdotool("key", "--clearmodifiers", name)
            time.sleep(STEP_PAUSE)

    def type(self, text):
        xdotool("type", "--delay", "30", text)
        time.sleep(STEP_PAUSE)


def program_environment(root):
    """The environment the program runs in: a real window, files in the scratch folder."""
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)  # a real window on the display
    env.update({
        # The settings file goes to the scratch folder instead of beside the program.
        "ODELANE_PROGRAM_FOLDER": os.path.join(root, "bin") + "/",
        "QTWEBENGINE_DISABLE_SANDBOX": "1",
        # The banner's page never reaches the network.
        "http_proxy": "http://127.0.0.1:9",
        "https_proxy": "http://127.0.0.1:9",
        # In the sanitizer build: the web engine's own code frees some objects with another
        # size than it allocated them with, which would stop the program at its close.
        "ASAN_OPTIONS": "detect_leaks=0:new_delete_type_mismatch=0",
    })
    return env


def report_program_output(root):
    """What the program said (a sanitizer's report among it) tells why a run failed."""
    output = read(os.path.join(root, "program.log"))
    if isinstance(output, bytes) and output:
        lines = output.decode(errors="replace").splitlines()
        print("program output, last %d lines:" % min(len(lines), 60), file=sys.stderr)
        print("\n".join(lines[-60:]), file=sys.stderr)


def stop_program(process):
    """Ends the program and its web engine helpers, which share its process group."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            break
        time.sleep(0.5)
    process.wait()


def run(program):
    if not os.environ.get("DISPLAY"):
        print("no display: this test needs an X server (run it under xvfb-run)")
        return SKIP
    if shutil.which("xdotool") is None:
        raise Failure("xdotool is missing (scripts/deps.sh installs it)")

    root = tempfile.mkdtemp(prefix="odelane-e2e-")
    process = None
    try:
        make_anthology(root)
        env = program_environment(root)
        list_path = os.path.join(root, "Data", "Odelane", "list.txt")
        list_before = os.stat(list_path).st_ino
        with open(os.path.join(root, "program.log"), "wb") as log:
            # A session of its own, so that a failed run takes the web engine's helper
            # processes down with the program.
            process = subprocess.Popen([program], cwd=root, env=env, stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=subprocess.STDOUT,
                                       start_new_session=True)
        window, geometry = find_window(process)
        print("window %s at %d,%d" % (window, geometry[0], geometry[1]))
        session = Session(window, geometry)

        # Clicking into the text view gives the window and the view the keyboard; Tab moves
        # on to the entry list (the hidden Button1 between them takes no focus).
        session.click_control(TEXT_VIEW, 200, 300)
        subprocess.run(["xdotool", "windowfocus", window], capture_output=True, timeout=10)
        session.keys("Tab")
        # Each arrow on the closed list selects and shows an entry: 2, 3, then 2 again.
        session.keys("Down", "Down", "Up")
        # Typed into the second entry, then lost when forward shows the third.
        session.click_control(TEXT_VIEW, 100, 200)
        session.keys("ctrl+End")
        session.type(TYPED_THEN_REPLACED)
        session.click_control(FORWARD_BUTTON)
        # Typed at the start of the third entry: kept, and written at close.
        session.click_control(TEXT_VIEW, 300, 100)
        session.keys("ctrl+Home")
        session.type(TYPED_AND_KEPT)

        session.click_window(CLOSE_BUTTON_X, CLOSE_BUTTON_Y)
        try:
            status = process.wait(timeout=CLOSE_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program was still running %d s after the close button was "
                          "clicked" % CLOSE_TIMEOUT)
        if status != 0:
            raise Failure("the program ended with status %d" % status)

        odelane = os.path.join(root, "Data", "Odelane")
        # The list comes back as it was read, in a new file that took the old one's place.
        expect_bytes("entry list written back", list_path, LIST_FILE)
        if os.stat(list_path).st_ino == list_before:
            raise Failure("the entry list file was not written back at close")
        for name, text in ENTRY_FILES.items():
            expect_bytes("entry file %s untouched" % name, os.path.join(odelane, name), text)
        expect_bytes("current text", os.path.join(root, "Tem", "00.dat"),
                     EXPECTED_CURRENT_TEXT)
        expect_bytes("settings file", os.path.join(root, "bin", "Vaviz.ini"), EXPECTED_SETTINGS)
        # Every file was replaced whole: no temporary file is left behind.
        for folder, names in ((odelane, {"list.txt", *ENTRY_FILES}),
                              (os.path.join(root, "Tem"), {"00.dat"}),
                              (os.path.join(root, "bin"), {"Vaviz.ini"})):
            found = set(os.listdir(folder))
            if found != names:
                raise Failure("%s holds %s, expected %s"
                              % (folder, sorted(found), sorted(names)))
        print("user session passed")
        return 0
    except (Failure, subprocess.TimeoutExpired):
        report_program_output(root)
        raise
    finally:
        if process is not None:
            stop_program(process)
        shutil.rmtree(root, ignore_errors=True)


def process_stats():
    """Each process now listed in /proc: its id and the fields of its stat line after the
    command's name (state, parent, process group, session, ...)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        yield int(entry), fields


def test_main(run, usage, counts=(1,)):
    """The end of every test script: run(*arguments) with the command line's arguments; a
    failure is said on standard error and gives 1, a wrong command line 2."""
    arguments = sys.argv[1:]
    if len(arguments) not in counts:
        print(usage, file=sys.stderr)
        return 2
    try:
        return run(*arguments)
    except (Failure, subprocess.TimeoutExpired) as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        return 1


def main():
    return test_main(run, __doc__)


if __name__ == "__main__":
    sys.exit(main())
