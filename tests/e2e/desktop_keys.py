"""What the end-to-end scripts that drive the program with xdotool share: checks that print "ok" or "FAIL" and are
counted, running xdotool, waiting for a window by its title, a pause for the program to follow, and starting the
program in a configuration base of its own."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what)
    if not cond:
        failures.append(what)


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], check=True, capture_output=True,
                          text=True).stdout.split()


def wait_window(title, timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.2)
    return None


def settle(seconds=0.4):
    time.sleep(seconds)


def start_program(program):
    """Starts the program on a new, empty configuration base and waits for its window; returns the process, the base
    (for the caller to remove) and the window, or ends the script when something it needs is missing."""
    if shutil.which("xdotool") is None:
        print("FAIL xdotool is not installed (tools/install-deps --tests)")
        sys.exit(1)
    base = tempfile.mkdtemp(prefix="quorix-e2e-")
    env = dict(os.environ, XDG_CONFIG_HOME=base, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    proc = subprocess.Popen([program], env=env)
    main = wait_window("Quorix - quorix.qfl")
    check(main is not None, "the program starts")
    if main is None:
        proc.kill()
        shutil.rmtree(base, ignore_errors=True)
        sys.exit(1)
    return proc, base, main
