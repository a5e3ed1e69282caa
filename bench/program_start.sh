#!/usr/bin/env bash
# Times the whole program's start and measures its memory and its end, as root runs it and as a
# normal user runs it, beside an empty Qt window measured the same way in the same runs.
# Usage: bench/program_start.sh [runs]   (at least 5; default 5; about a minute a run)
#
# Under Xvfb with openbox, in turn: bench_emptywindow (a plain window of the main window's size
# painting one label), the program on a fresh copy of the bundled anthology, and the program on
# the same copy whose current text (Tem/00.dat) is a 45 MB text (the bundled entries joined,
# CR LF, made in the scratch folder); each of the three as root (the web engine's sandbox off,
# the engine inside the program's process) and as a normal user (the sandbox on, the engine's
# helper processes beside the program). The normal user is odelane-bench, a system user the
# script creates when it is missing; it runs with a home and an X authority of its own in the
# scratch folder. Run as a normal user, the script measures only that user.
# Each start is timed from just before it to its first painted window, read from Qt's own
# painting log (QT_LOGGING_RULES=qt.widgets.painting=true: the first "Flushing" of a non-empty
# region, stamped with the monotonic clock). 10 s after its start the resident memory of its
# whole process tree (the processes it started and every process of its session) is summed
# from /proc/<pid>/smaps_rollup (PSS and RSS), and the main process's RSS is noted. Then the main
# process gets SIGTERM, and the time until the last process of the tree is gone is noted.
# Prints median (min-max) of every figure and whether the targets hold: start within 1.5x of
# the empty window; the 45 MB text adds at most 250 ms to the first paint and at most 80 MB to
# the main process's RSS; the normal user's tree under 200 MB PSS (10^6 bytes); no process left
# 1 s after SIGTERM in any run.
# Each user's runs have a session bus of that user's own (dbus-daemon), as every desktop session
# gives its programs; without one, Qt would try to start a bus for each program at its start.
# The sandbox needs user namespaces; where the normal user cannot make one, the script says why
# and measures root alone.
# The banner's page goes to a proxy nobody listens on, so no network is used.
# ODELANE_BENCH_CURRENT_TEXT names a file to take the 45 MB text's place in its rows.
# Build folder: build-bench (Release), or ODELANE_BENCH_BUILD. A QTWEBENGINE_CHROMIUM_FLAGS of
# the caller reaches the program (it adds its own after them), for trying engine switches.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
[ "$runs" -ge 5 ] || runs=5
build=${ODELANE_BENCH_BUILD:-$root/build-bench}
bench_user=odelane-bench

if [ -z "${ODELANE_BENCH_IN_XVFB:-}" ]; then
    # shellcheck source=../scripts/deps.sh
    source "$root/scripts/deps.sh"
    # Each user's runs share a session bus, as a desktop session's programs do.
    odelane_packages+=(dbus-daemon)
    odelane_install_packages
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j2 --target odelane bench_emptywindow >/dev/null
    if [ "$(id -u)" -eq 0 ] && ! id -u "$bench_user" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            "$bench_user"
    fi
    # A display of our own, whatever the caller's session: every run sees the same screen.
    ODELANE_BENCH_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$runs"
fi

scratch=$(mktemp -d)
openbox_pid=
cleanup() {
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
# The normal user's runs live in folders of their own below it.
chmod 711 "$scratch"
openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

python3 - "$build/bin/odelane" "$build/bin/bench_emptywindow" "$root/data" "$scratch" "$runs" \
    "$bench_user" <<'PY'
import atexit
import glob
import os
import pwd
import re
import shutil
import signal
import statistics
import subprocess
import sys
import time

program, empty, data, scratch, runs, bench_user = sys.argv[1:7]
runs = int(runs)
SETTLE = 10.0            # seconds from start to the memory reading
START_RATIO = 1.5        # target: start within this factor of the empty window
LARGE_START_MS = 250     # target: what the large text may add to the first paint
LARGE_MAIN_MB = 80       # target: what the large text may add to the main process (RSS)
TREE_PSS_MB = 200        # target: PSS of the normal user's tree, 10^6 bytes
END_MS = 1000            # target: every process gone this long after SIGTERM
GIVE_UP = 20.0           # seconds after SIGTERM before the rest of a tree is killed
LARGE_SIZE = 45_000_000
FLUSH = re.compile(r"^\s*(\d+\.\d+) Flushing QRegion\((?!null)")


def large_text():
    """The bundled entries joined, CR LF, repeated to 45 MB; or the caller's file."""
    if os.environ.get("ODELANE_BENCH_CURRENT_TEXT"):
        return os.environ["ODELANE_BENCH_CURRENT_TEXT"]
    entries = glob.glob(os.path.join(data, "Data", "Odelane", "[0-9]*.txt"))
    entries.sort(key=lambda p: int(os.path.basename(p)[:-4]))
    # Whole entries, each ended by CR LF, so no double-byte character is cut.
    joined = b"".join(open(p, "rb").read().rstrip(b"\r\n") + b"\r\n" for p in entries)
    text = joined * (LARGE_SIZE // len(joined) + 1)
    text = text[:text.rfind(b"\r\n", 0, LARGE_SIZE) + 2]
    path = os.path.join(scratch, "large.dat")
    with open(path, "wb") as f:
        f.write(text)
    return path


def sandbox_refusal(account):
    """Why the engine's sandbox cannot run for the account, or None when it can.

    The engine's sandbox puts its helpers in new user, PID and network namespaces; the setuid
    sandbox, its other way, is not installed with Debian's Qt WebEngine (it starts with
    --disable-setuid-sandbox)."""
    try:
        result = subprocess.run(["unshare", "--user", "--pid", "--net", "--fork", "true"],
                                capture_output=True, text=True, timeout=20, **account)
    except (OSError, subprocess.SubprocessError) as error:
        return "unshare could not be run: %s" % error
    if result.returncode == 0:
        return None
    reasons = []

    def setting(path):
        try:
            with open(path) as f:
                return f.read().strip()
        except OSError:
            return None

    if setting("/proc/sys/kernel/unprivileged_userns_clone") == "0":
        reasons.append("kernel.unprivileged_userns_clone is 0 (user namespaces for root only)")
    if setting("/proc/sys/user/max_user_namespaces") == "0":
        reasons.append("user.max_user_namespaces is 0")
    if setting("/proc/sys/kernel/apparmor_restrict_unprivileged_userns") == "1":
        reasons.append("AppArmor restricts unprivileged user namespaces "
                       "(kernel.apparmor_restrict_unprivileged_userns is 1)")
    if not reasons and (os.path.exists("/.dockerenv") or os.path.exists("/run/.containerenv")):
        reasons.append("this runs in a container, whose seccomp profile or missing "
                       "capabilities refuse new user namespaces")
    if not reasons:
        reasons.append("the kernel refused a new user namespace")
    return "%s (unshare: %s)" % ("; ".join(reasons),
                                 result.stderr.strip() or "status %d" % result.returncode)


def accounts():
    """(name, how to start as it, sandboxed) for each user measured."""
    found = []
    if os.geteuid() == 0:
        found.append(("root", {}, False))
        try:
            entry = pwd.getpwnam(bench_user)
        except KeyError:
            print("normal user: not measured, there is no user %s" % bench_user)
            return found
        account = {"user": entry.pw_uid, "group": entry.pw_gid, "extra_groups": []}
    else:
        entry = pwd.getpwuid(os.geteuid())
        account = {}
        print("root: not measured (run the script as root to measure both users)")
    refusal = sandbox_refusal(account)
    if refusal:
        print("normal user %s: not measured, the web engine's sandbox cannot run here: %s"
              % (entry.pw_name, refusal))
    else:
        found.append((entry.pw_name, account, True))
    return found


def give(path, account):
    """Hands a folder and everything in it to the account the run starts as."""
    if not account:
        return
    for folder, _, files in os.walk(path):
        os.chown(folder, account["user"], account["group"])
        for name in files:
            os.chown(os.path.join(folder, name), account["user"], account["group"])


def environment(name, account, sandboxed):
    env = dict(os.environ)
    env.update({
        "QT_LOGGING_RULES": "qt.widgets.painting=true",
        "QT_MESSAGE_PATTERN": "%{time boot} %{message}",
        "http_proxy": "http://127.0.0.1:9",
        "https_proxy": "http://127.0.0.1:9",
    })
    if sandboxed:
        env.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
    if not account:
        return env
    # A home, a runtime folder and an X authority of the user's own, kept over its runs as a
    # user's are: the first run fills the font cache as a user's first start does.
    home = os.path.join(scratch, "home-" + name)
    runtime = os.path.join(scratch, "runtime-" + name)
    if not os.path.isdir(home):
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        if os.environ.get("XAUTHORITY"):
            shutil.copyfile(os.environ["XAUTHORITY"], os.path.join(home, ".Xauthority"))
        give(home, account)
        give(runtime, account)
    for variable in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "MAIL"):
        env.pop(variable, None)
    env.update({"HOME": home, "USER": name, "LOGNAME": name, "XDG_RUNTIME_DIR": runtime,
                "XAUTHORITY": os.path.join(home, ".Xauthority")})
    return env


buses = []


def with_session_bus(env, account):
    """The environment with a session bus of the user's own, as every desktop session gives the
    programs in it; without one, Qt tries to start a bus for each program, which no user's start
    pays."""
    result = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                             "--print-pid=1"], env=env, capture_output=True, text=True,
                            timeout=20, **account)
    lines = result.stdout.split()
    if result.returncode != 0 or len(lines) < 2:
        sys.exit("no session bus could be started: %s" % result.stderr.strip())
    buses.append(int(lines[1]))
    return dict(env, DBUS_SESSION_BUS_ADDRESS=lines[0])


def end_session_buses():
    for pid in buses:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def process_table():
    """Parent and session of every process."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            table[int(entry)] = (int(fields[1]), int(fields[3]))
        except (OSError, IndexError, ValueError):
            continue
    return table


def tree(pid):
    """The process, every process it started, and every process of its session."""
    table = process_table()
    children = {}
    for child, (parent, _) in table.items():
        children.setdefault(parent, []).append(child)
    found, queue = set(), [pid]
    while queue:
        current = queue.pop()
        found.add(current)
        queue += children.get(current, [])
    found |= {p for p, (_, session) in table.items() if session == pid}
    return sorted(found)


def memory(pid):
    """PSS and RSS in bytes."""
    pss = rss = 0
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                name, _, rest = line.partition(":")
                if name == "Pss":
                    pss += int(rest.split()[0]) * 1024
                elif name == "Rss":
                    rss += int(rest.split()[0]) * 1024
    except OSError:
        pass
    return pss, rss


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def run_once(row, account, env, number):
    folder = os.path.join(scratch, "%s-%s%d" % (row["user"], row["kind"], number))
    shutil.copytree(data, folder)
    if row["text"]:
        shutil.copyfile(row["text"], os.path.join(folder, "Tem", "00.dat"))
    give(folder, account)
    env = dict(env, ODELANE_PROGRAM_FOLDER=folder + "/")
    log_path = os.path.join(folder, "painting.log")
    with open(log_path, "wb") as log:
        started = time.monotonic()
        process = subprocess.Popen([program if row["program"] else empty], cwd=folder, env=env,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   start_new_session=True, **account)
        time.sleep(max(0.0, started + SETTLE - time.monotonic()))
        pids = tree(process.pid)
        sums = [memory(p) for p in pids]
        main_pss, main_rss = memory(process.pid)
        process.send_signal(signal.SIGTERM)
        asked = time.monotonic()
        while any(alive(p) for p in pids) and time.monotonic() - asked < GIVE_UP:
            time.sleep(0.01)
        ended = time.monotonic() - asked
        leftovers = [p for p in pids if alive(p)]
        for pid in leftovers:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        process.wait()
    first = None
    with open(log_path, errors="replace") as log:
        for line in log:
            match = FLUSH.match(line)
            if match:
                first = (float(match.group(1)) - started) * 1000
                break
    shutil.rmtree(folder, ignore_errors=True)
    return {"start": first, "pss": sum(s[0] for s in sums) / 1e6,
            "rss": sum(s[1] for s in sums) / 1e6, "main": main_rss / 1e6,
            "processes": len(pids), "end": ended * 1000, "leftovers": len(leftovers)}


measured = accounts()
if not measured:
    sys.exit(1)
large = large_text()
large_label = "program, %.0f MB text" % (os.path.getsize(large) / 1e6)
rows = []
atexit.register(end_session_buses)
for name, account, sandboxed in measured:
    env = with_session_bus(environment(name, account, sandboxed), account)
    for kind, label, is_program, text in (("empty", "empty window", False, None),
                                          ("ours", "program", True, None),
                                          ("large", large_label, True, large)):
        rows.append({"user": name, "account": account, "env": env, "kind": kind,
                     "label": label, "program": is_program, "text": text, "results": []})

for number in range(runs):
    # In turn, so that a slower moment of the machine falls on every row.
    for row in rows:
        result = run_once(row, row["account"], row["env"], number)
        row["results"].append(result)
        print("run %d %-14s %-22s start %s ms, PSS %.1f MB, RSS %.1f MB, main RSS %.1f MB, "
              "%d processes, ended %.0f ms after SIGTERM%s"
              % (number + 1, row["user"], row["label"],
                 "%.1f" % result["start"] if result["start"] else "(no paint)",
                 result["pss"], result["rss"], result["main"], result["processes"],
                 result["end"], ", %d left running" % result["leftovers"]
                 if result["leftovers"] else ""), flush=True)


def figures(row, key):
    return [r[key] for r in row["results"] if r[key] is not None]


def median(row, key):
    values = figures(row, key)
    return statistics.median(values) if values else None


def summary(row, key, unit, digits=1):
    values = figures(row, key)
    if not values:
        return "none"
    return "%.*f%s (%.*f-%.*f)" % (digits, statistics.median(values), unit, digits,
                                   min(values), digits, max(values))


def verdict(ok):
    return "met" if ok else "MISSED"


print()
print("%d runs each, median (min-max); memory %d s after start, over the process tree (the "
      "program, what it started, its session) and of the main process alone"
      % (runs, SETTLE))
failed = False
for name, _, sandboxed in measured:
    mine = {row["kind"]: row for row in rows if row["user"] == name}
    print()
    print("%s (the web engine's sandbox %s)" % (name, "on" if sandboxed else "off"))
    print("%-22s %-26s %-26s %-26s %-26s %-10s %s"
          % ("", "start to first paint", "PSS of the tree", "RSS of the tree",
             "RSS of the main process", "processes", "end after SIGTERM"))
    for kind in ("ours", "large", "empty"):
        row = mine[kind]
        print("%-22s %-26s %-26s %-26s %-26s %-10s %s"
              % (row["label"], summary(row, "start", " ms"), summary(row, "pss", " MB"),
                 summary(row, "rss", " MB"), summary(row, "main", " MB"),
                 summary(row, "processes", "", 0), summary(row, "end", " ms", 0)))

    starts = {kind: median(mine[kind], "start") for kind in mine}
    if any(len(figures(mine[kind], "start")) < runs for kind in mine):
        print("a run painted no window: no start targets")
        failed = True
    else:
        ratio = starts["ours"] / starts["empty"]
        added = starts["large"] - starts["ours"]
        print("target start within %.1fx of the empty window: %s (%.2fx)"
              % (START_RATIO, verdict(ratio <= START_RATIO), ratio))
        print("target the large text adds at most %d ms to the first paint: %s (%+.1f ms)"
              % (LARGE_START_MS, verdict(added <= LARGE_START_MS), added))
    grown = median(mine["large"], "main") - median(mine["ours"], "main")
    print("target the large text adds at most %d MB to the main process: %s (%+.1f MB RSS)"
          % (LARGE_MAIN_MB, verdict(grown <= LARGE_MAIN_MB), grown))
    if sandboxed:
        pss = median(mine["ours"], "pss")
        print("target PSS of the tree under %d MB: %s (%.1f MB)"
              % (TREE_PSS_MB, verdict(pss < TREE_PSS_MB), pss))
    program_rows = (mine["ours"], mine["large"])
    slowest = max(r["end"] for row in program_rows for r in row["results"])
    late = sum(1 for row in program_rows for r in row["results"] if r["end"] > END_MS)
    left = sum(r["leftovers"] for row in program_rows for r in row["results"])
    print("target no process left %.0f s after SIGTERM: %s (the last gone after %.0f ms at most;"
          " %d of %d runs later than %.0f s%s)"
          % (END_MS / 1000, verdict(late == 0), slowest, late, 2 * runs, END_MS / 1000,
             "; %d processes still running %.0f s after SIGTERM" % (left, GIVE_UP)
             if left else ""))
sys.exit(1 if failed else 0)
PY
