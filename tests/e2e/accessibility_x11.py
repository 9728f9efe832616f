"""What a screen reader is told, read from the accessibility bus (AT-SPI) of the session as a screen reader reads it,
in the language given ("de" or "en"): the ribbon's tabs are page tabs with their names, the current one selected;
the status line is a status bar with its texts; F10 puts the focus on the current tab and the arrow keys move it.
Runs in a session bus of its own (dbus-run-session); the bus is read with dbus-send."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from xdo import check, finish, keys, require_xdotool, settle, start, wait_window

program, language = os.path.abspath(sys.argv[1]), sys.argv[2]
TABS = {"de": ["Datenbank", "Datenausgabe", "Formatvorlage", "Optionen", "Hilfe"],
        "en": ["Database", "Data output", "Template", "Options", "Help"]}[language]
RIBBON, STATUS, RECORD = {"de": ("Menüband", "Statuszeile", "Datensatz"),
                          "en": ("Ribbon", "Status line", "Record")}[language]
STATE_FOCUSED, STATE_SELECTED = 12, 23  # AtspiStateType


def dbus(bus, dest, path, method, *args):
    where = ["--session"] if bus is None else ["--bus=" + bus]
    return subprocess.run(["dbus-send"] + where + ["--print-reply", "--dest=" + dest, path, method] + list(args),
                          capture_output=True, text=True, timeout=10).stdout


if shutil.which("dbus-send") is None or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
    print("FAIL no session bus with dbus-send (tools/install-deps --tests; run under dbus-run-session)")
    sys.exit(1)
require_xdotool()

# The accessibility bus starts on the first request for its address; the program finds it when it starts.
found = re.search(r'string "([^"]+)"', dbus(None, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"))
if not check(found is not None, "the session has an accessibility bus (at-spi2-core)"):
    finish()
a11y = found.group(1)


class Node:
    def __init__(self, dest, path):
        self.dest, self.path = dest, path

    def call(self, method, *args):
        return dbus(a11y, self.dest, self.path, method, *args)

    def children(self):
        out = self.call("org.a11y.atspi.Accessible.GetChildren")
        return [Node(d, p) for d, p in re.findall(r'string "([^"]*)"\s*object path "([^"]*)"', out)]

    def role(self):
        m = re.search(r'string "([^"]*)"', self.call("org.a11y.atspi.Accessible.GetRoleName"))
        return m.group(1) if m else ""

    def name(self):
        out = self.call("org.freedesktop.DBus.Properties.Get", "string:org.a11y.atspi.Accessible", "string:Name")
        m = re.search(r'variant\s+string "([^"]*)"', out)
        return m.group(1) if m else ""

    def states(self):
        words = [int(w) for w in re.findall(r"uint32 (\d+)", self.call("org.a11y.atspi.Accessible.GetState"))]
        return {32 * i + bit for i, w in enumerate(words) for bit in range(32) if w & (1 << bit)}


def find(node, wanted, depth=0):
    """The nodes below node (down to the ribbon and the status line) whose role is wanted."""
    hits = []
    for child in node.children():
        role = child.role()
        if role == wanted:
            hits.append(child)
        # Only containers are opened: a grid's cells or a ribbon tab's buttons are not what is looked for.
        if depth < 6 and role in ("application", "frame", "filler", "panel", "status bar"):
            hits += find(child, wanted, depth + 1)
    return hits


base = tempfile.mkdtemp(prefix="quorix-e2e-")
proc = None
try:
    proc = start(program, base, language=None if language == "de" else language,
                 extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    main = wait_window("Quorix - quorix.qfl")
    if not check(main is not None, "the program starts"):
        finish()
    registry = Node("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    apps = []
    for _ in range(30):
        settle(0.5)
        apps = [a for a in registry.children() if a.name() == "Quorix"]
        if apps:
            break
    settle(1.0)
    if not check(len(apps) == 1, "the program is on the accessibility bus"):
        finish()
    app = apps[0]

    ribbons = [r for r in find(app, "page tab list") if r.name() == RIBBON]
    if check(len(ribbons) == 1, 'the ribbon is a page tab list named "%s"' % RIBBON):
        ribbon = ribbons[0]
        tabs = [t for t in ribbon.children() if t.role() == "page tab"]
        check([t.name() for t in tabs] == TABS, "the ribbon's tabs are page tabs named " + ", ".join(TABS))
        if len(tabs) == 5:
            check(STATE_SELECTED in tabs[0].states() and STATE_SELECTED not in tabs[1].states(),
                  "the current tab is the selected one")
            keys("F10")
            check(STATE_FOCUSED in tabs[0].states(), "F10 puts the focus on the current tab")
            keys("Right")
            check(STATE_FOCUSED in tabs[1].states() and STATE_SELECTED in tabs[1].states() and
                  STATE_FOCUSED not in tabs[0].states(), "the arrow key moves the focus and the selection on")
            keys("Escape")

    bars = [b for b in find(app, "status bar") if b.name() == STATUS]
    if check(len(bars) == 1, 'the status line is a status bar named "%s"' % STATUS):
        texts = [c.name() for c in bars[0].children()]
        check(texts and texts[0].startswith(RECORD + " "), "the status bar reads the record position: %s" % texts)
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()
        proc.wait()
    shutil.rmtree(base, ignore_errors=True)

finish()
