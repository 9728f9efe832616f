"""Runs an end-to-end test script on a desktop: starts the window manager openbox on the X display that xvfb-run
made, waits until it manages the screen, runs the script with the remaining arguments and ends the window manager.
A window manager gives new windows and dialogs the keyboard focus, as on a user's desktop; faults that only show
then stay hidden without one."""
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import time


def screen_managed(timeout=20.0):
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        return False
    try:
        selection = x11.XInternAtom(display, b"WM_S0", 0)  # owned by the window manager of screen 0
        end = time.time() + timeout
        while time.time() < end:
            if x11.XGetSelectionOwner(display, selection):
                return True
            time.sleep(0.1)
        return False
    finally:
        x11.XCloseDisplay(display)


if shutil.which("openbox") is None:
    print("FAIL openbox is not installed (tools/install-deps --tests)")
    sys.exit(1)
wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                      env=dict(os.environ, XDG_CONFIG_HOME="/nonexistent"))
try:
    if not screen_managed():
        print("FAIL the window manager did not start")
        sys.exit(1)
    print("ok   the window manager manages the screen")
    script = os.path.abspath(sys.argv[1])
    sys.exit(subprocess.call([sys.executable, "-B", script] + sys.argv[2:], cwd=os.path.dirname(script)))
finally:
    wm.terminate()
    try:
        wm.wait(5)
    except subprocess.TimeoutExpired:
        wm.kill()
