"""What the end-to-end scripts that drive the program with xdotool share: checks that print "ok" or "FAIL" and are
counted, running xdotool, waiting for a window by its title, and a pause for the program to follow."""
import subprocess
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
