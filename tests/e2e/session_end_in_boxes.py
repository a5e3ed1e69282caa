#!/usr/bin/env python3
"""The end of a session while a modal box is open, as a desktop's logout or `kill` sends it.

Under openbox on the test display the program is started three times and sent SIGTERM while a
box is open: the start-up's error box (the entry list missing), the poet search's message box,
and the About window. Each time the program must end with status 0 within a few seconds, keep
what the user typed, and leave the user's notes as they were when start-up could not read the
list.

    session_end_in_boxes.py <program>

Exits 0 on success, 1 on a failure, 77 when there is no display to run on.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from user_session import (SKIP, TEXT_VIEW, Failure, Session, find_window,  # noqa: E402
                          make_anthology, program_environment, read, report_program_output,
                          stop_program, write, test_main)
from desktop_session import (ABOUT_BUTTON, FIND_BUTTON, WAIT,  # noqa: E402
                             start_window_manager, visible_windows, wait_for_window)

NOTES = b"my notes \xce\xd2\xb5\xc4\xb1\xca\xbc\xc7"


def end_session(process, what):
    os.kill(process.pid, signal.SIGTERM)
    try:
        status = process.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure("the program was still running %d s after SIGTERM during %s" % (WAIT, what))
    if status != 0:
        raise Failure("the program ended with status %d after SIGTERM during %s" % (status, what))
    print("SIGTERM during %s ended the program" % what)


def start(program, root, env, log):
    return subprocess.Popen([program], cwd=root, env=env, stdin=subprocess.DEVNULL, stdout=log,
                            stderr=subprocess.STDOUT, start_new_session=True)


def run(program):
    if not os.environ.get("DISPLAY"):
        print("no display: this test needs an X server (run it under xvfb-run)")
        return SKIP
    for tool in ("openbox", "xprop", "xdotool"):
        if shutil.which(tool) is None:
            raise Failure("%s is missing (scripts/deps.sh installs it)" % tool)

    root = tempfile.mkdtemp(prefix="odelane-boxes-")
    manager = process = None
    try:
        manager = start_window_manager(root)
        make_anthology(root)
        env = program_environment(root)
        log = open(os.path.join(root, "program.log"), "wb")
        notes = os.path.join(root, "Tem", "00.dat")
        list_file = os.path.join(root, "Data", "Odelane", "list.txt")

        # The start-up's error box: the list is missing, and the window is still being made.
        list_bytes = read(list_file)
        os.remove(list_file)
        write(notes, NOTES)
        process = start(program, root, env, log)
        wait_for_window(process.pid, "^Odelane$", "the start-up's error box")
        if visible_windows(process.pid, "^Odelane大典$"):
            raise Failure("the main window shows before the start-up's box is answered")
        end_session(process, "the start-up's error box")
        if read(notes) != NOTES:
            raise Failure("the notes after SIGTERM during start-up are %r" % (read(notes),))
        if sorted(os.listdir(os.path.join(root, "Tem"))) != ["00.dat"]:
            raise Failure("SIGTERM during start-up left %s in Tem" % os.listdir(
                os.path.join(root, "Tem")))
        write(list_file, list_bytes)

        # A message box of a handler, and a window of the program's own shown modally.
        for what, button, title in (("the poet search's message box", FIND_BUTTON, "^Odelane$"),
                                    ("the About window", ABOUT_BUTTON, "^关于$")):
            process = start(program, root, env, log)
            window, geometry = find_window(process)
            session = Session(window, geometry)
            session.click_control(TEXT_VIEW, 200, 100)
            session.keys("ctrl+Home")
            typed = "typed before %s " % ("the box" if button == FIND_BUTTON else "About")
            session.type(typed)
            session.click_control(button)
            wait_for_window(process.pid, title, what, exclude=(window,))
            end_session(process, what)
            text = read(notes)
            if not isinstance(text, bytes) or not text.startswith(typed.encode()):
                raise Failure("the current text after SIGTERM during %s is %r" % (what, text))
        print("session end in boxes passed")
        return 0
    except (Failure, subprocess.TimeoutExpired):
        report_program_output(root)
        raise
    finally:
        if process is not None and process.poll() is None:
            stop_program(process)
        if manager is not None:
            manager.terminate()
            manager.wait()
        shutil.rmtree(root, ignore_errors=True)


def main():
    return test_main(run, __doc__)


if __name__ == "__main__":
    sys.exit(main())
