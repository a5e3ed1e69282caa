#!/usr/bin/env python3
"""The end of a normal user's session: the web engine's sandbox on, its helper processes beside
the program.

The program starts as a normal user (run as root, the test starts it as "nobody"), so the web
engine keeps its sandbox and runs its zygotes, the sandbox and a renderer as processes of their
own. Once the renderer runs, one of the engine's zygotes stops answering (SIGSTOP, as a hung one
would) and the program gets SIGTERM: it must write the current text and the settings as at any
session end and end with status 0, and by the time its exit status is collected no process it
started may be running, the stopped one included.

    sandboxed_session_end.py <program>

Exits 0 on success, 1 on a failure, 77 when there is no display or the sandbox cannot run here.
"""

import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from user_session import (CURRENT_TEXT, SKIP, Failure, find_window,  # noqa: E402
                          make_anthology, program_environment, read, report_program_output,
                          stop_program, process_stats, test_main)

WAIT = 60
END_TIMEOUT = 30
# The unsandboxed zygote, the sandbox's init, the zygote in it and the banner's renderer.
ENGINE_PROCESSES = 4


def account():
    """How to start the program as a normal user: as ourselves, or as nobody when root."""
    if os.geteuid() != 0:
        return {}
    entry = pwd.getpwnam("nobody")
    return {"user": entry.pw_uid, "group": entry.pw_gid, "extra_groups": []}


def sandbox_refusal(how):
    result = subprocess.run(["unshare", "--user", "--pid", "--net", "--fork", "true"],
                            capture_output=True, text=True, timeout=20, **how)
    return None if result.returncode == 0 else result.stderr.strip() or "refused"


def give(path, how):
    if not how:
        return
    for folder, _, files in os.walk(path):
        os.chown(folder, how["user"], how["group"])
        for name in files:
            os.chown(os.path.join(folder, name), how["user"], how["group"])


def process_table():
    # State, parent, session.
    return {pid: (fields[0], int(fields[1]), int(fields[3])) for pid, fields in process_stats()}


def started_by(pid):
    """What the process started, and what that started, that runs now."""
    table = process_table()
    found, queue = [], [pid]
    while queue:
        parent = queue.pop()
        children = [p for p, (state, ppid, _) in table.items() if ppid == parent and state != "Z"]
        found += children
        queue += children
    return found


def running_of(pid, candidates):
    """Of the candidates and of the process's session, what still runs."""
    table = process_table()
    return sorted(p for p, (state, _, session) in table.items()
                  if state != "Z" and (p in candidates or session == pid))


def run(program):
    if not os.environ.get("DISPLAY"):
        print("no display: this test needs an X server (run it under xvfb-run)")
        return SKIP
    how = account()
    refusal = sandbox_refusal(how)
    if refusal:
        print("the web engine's sandbox cannot run here (no user namespace: %s)" % refusal)
        return SKIP
    # The build must be reachable by the account the program runs as (a checkout under /root
    # is not, for nobody).
    module = os.path.join(os.path.dirname(program), "odelane-banner.so")
    reachable = subprocess.run(["sh", "-c", 'test -x "$0" && test -r "$1"', program, module],
                               capture_output=True, timeout=20, **how)
    if reachable.returncode != 0:
        print("the account the program would run as cannot reach %s and its module" % program)
        return SKIP

    root = tempfile.mkdtemp(prefix="odelane-e2e-")
    process = None
    helpers = []
    try:
        make_anthology(root)
        home = os.path.join(root, "home")
        runtime = os.path.join(root, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        env = program_environment(root)
        env.pop("QTWEBENGINE_DISABLE_SANDBOX")
        env.update({"HOME": home, "XDG_RUNTIME_DIR": runtime})
        if how and os.environ.get("XAUTHORITY"):
            shutil.copyfile(os.environ["XAUTHORITY"], os.path.join(home, ".Xauthority"))
            env["XAUTHORITY"] = os.path.join(home, ".Xauthority")
        give(root, how)
        text_path = os.path.join(root, "Tem", "00.dat")
        text_before = os.stat(text_path).st_ino
        with open(os.path.join(root, "program.log"), "wb") as log:
            process = subprocess.Popen([program], cwd=root, env=env, stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=subprocess.STDOUT,
                                       start_new_session=True, **how)
        find_window(process)
        deadline = time.monotonic() + WAIT
        while len(started_by(process.pid)) < ENGINE_PROCESSES:
            if time.monotonic() > deadline:
                raise Failure("the web engine ran %d processes, not %d, %d s after the start"
                              % (len(started_by(process.pid)), ENGINE_PROCESSES, WAIT))
            time.sleep(0.2)
        helpers = started_by(process.pid)
        stalled = next(p for p in helpers if process_table()[p][1] == process.pid)
        os.kill(stalled, signal.SIGSTOP)

        process.send_signal(signal.SIGTERM)
        try:
            status = process.wait(timeout=END_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program was still running %d s after SIGTERM" % END_TIMEOUT)
        left = running_of(process.pid, helpers)
        if status != 0:
            raise Failure("the program ended with status %d after SIGTERM" % status)
        if left:
            raise Failure("processes %s of the %d the program started were running when it "
                          "had ended" % (left, len(helpers)))
        text = read(text_path)
        if os.stat(text_path).st_ino == text_before or text != CURRENT_TEXT.rstrip(b"\r\n"):
            raise Failure("the current text was not written at the session end: %r" % (text,))
        if not isinstance(read(os.path.join(root, "bin", "Vaviz.ini")), bytes):
            raise Failure("the settings file was not written at the session end")
        print("SIGTERM wrote the text and the settings, and the program's %d helper processes "
              "had ended with it" % len(helpers))
        return 0
    except (Failure, subprocess.TimeoutExpired):
        report_program_output(root)
        raise
    finally:
        if process is not None and process.poll() is None:
            stop_program(process)
        for pid in helpers:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(root, ignore_errors=True)


def main():
    return test_main(run, __doc__)


if __name__ == "__main__":
    sys.exit(main())
