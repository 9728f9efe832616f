"""What the end-to-end tests that drive the real program with xdotool share: the report of their checks, keys, text
and clicks sent as a user's keyboard and mouse send them, windows found by their titles, and the program started on
a configuration base of its own."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from recordfile import read_record_file

failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what, flush=True)
    if not cond:
        failures.append(what)
    return cond


def require_xdotool():
    if shutil.which("xdotool") is None:
        print("FAIL xdotool is not installed (tools/install-deps --tests)")
        sys.exit(1)


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], check=True, capture_output=True,
                          text=True).stdout.split()


def wait_window(title, timeout=20.0, exclude=()):
    """The first visible window whose title is exactly `title`, other than those excluded; None after the time-out."""
    end = time.time() + timeout
    while time.time() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                               capture_output=True, text=True).stdout.split()
        found = [w for w in found if w not in exclude]
        if found:
            return found[0]
        time.sleep(0.2)
    return None


def settle(seconds=0.4):
    time.sleep(seconds)


def keys(*names):
    """Presses the keys one after the other where the keyboard focus is."""
    xdotool("key", "--delay", "60", *names)
    settle()


def type_text(text):
    xdotool("type", "--delay", "40", text)
    settle()


def click(window, x, y):
    xdotool("mousemove", "--window", window, x, y, "click", "1")
    settle()


def start(program, base, language=None, extra_env=None):
    """Starts the program with the configuration base `base`; a language goes into its settings first. The mouse
    pointer waits in the screen's corner, so that no control takes the focus by the pointer entering it."""
    if language is not None:
        cfg = os.path.join(base, "Quorix.cfg")
        os.makedirs(cfg, exist_ok=True)
        with open(os.path.join(cfg, "quorix.ini"), "w", encoding="utf-8") as f:
            f.write("[Default]\nLanguage=%s\n" % language)
    xdotool("mousemove", 0, 0)
    env = dict(os.environ, XDG_CONFIG_HOME=base, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    env.update(extra_env or {})
    return subprocess.Popen([program], env=env)


def wait_exit(proc, timeout=20):
    try:
        return proc.wait(timeout)
    except subprocess.TimeoutExpired:
        return None


def records_after_yes(proc, base):
    """Checks that the program ended after "Ja" and wrote its record file under the base; the records the file holds,
    None when there is none."""
    check(wait_exit(proc) == 0, '"Ja" ends the program')
    qfl = os.path.join(base, "Quorix.cfg", "quorix.qfl")
    if not check(os.path.isfile(qfl), "the record file was written"):
        return None
    fields, records = read_record_file(qfl)
    print("records:", records)
    return records


def answer(title, key, timeout=10, exclude=()):
    """Waits for a question or dialog and presses a key in it, where the window manager gave it the focus; returns
    the window, or None when none came."""
    window = wait_window(title, timeout, exclude)
    if window is not None:
        settle()
        keys(key)
    return window


def search(text, what):
    """Ctrl+F where the focus is, the text into the search dialog and Enter; `what` says where the dialog came from."""
    keys("ctrl+f")
    check(wait_window("Quorix", timeout=10) is not None, what)
    type_text(text)
    keys("Return")
    settle(1.0)


def finish():
    sys.exit(1 if failures else 0)


def start_program(program):
    """Starts the program on a new, empty configuration base and waits for its window; returns the process, the base
    (for the caller to remove) and the window, or ends the script when something it needs is missing."""
    require_xdotool()
    base = tempfile.mkdtemp(prefix="quorix-e2e-")
    proc = start(program, base)
    main = wait_window("Quorix - quorix.qfl")
    check(main is not None, "the program starts")
    if main is None:
        proc.kill()
        shutil.rmtree(base, ignore_errors=True)
        sys.exit(1)
    return proc, base, main
