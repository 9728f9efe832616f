"""Installs the program into a temporary prefix, moves the installed tree elsewhere and starts it there under an X
server: the desktop entry, icon and translations are in place, and the settings' language "en" changes what the
window shows only while the installed translations are there (the program reads nothing from the build or source
tree). Removes everything it made."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xclient import Display
from xdo import check, failures

cmake, build = sys.argv[1], os.path.abspath(sys.argv[2])
def ribbon_pixels(program, language, base):
    """Starts the program with the language in its settings and returns the pixels of the window's top band (the
    ribbon's tab and button captions) once they no longer change; None when no window came."""
    cfg = os.path.join(base, "Quorix.cfg")
    os.makedirs(cfg)
    with open(os.path.join(cfg, "quorix.ini"), "w", encoding="utf-8") as f:
        f.write("[Default]\nLanguage=%s\n" % language)
    proc = subprocess.Popen([program], env=dict(os.environ, XDG_CONFIG_HOME=base, QT_QPA_PLATFORM="xcb"))
    try:
        main = x.wait_for("Quorix - quorix.qfl")
        if main is None:
            return None
        width, _ = x.size(main)
        last = None
        for _ in range(50):
            time.sleep(0.2)
            now = x.pixels(main, 0, 0, width, 120)
            if now is not None and now == last:
                return now
            last = now
        return last
    finally:
        proc.kill()
        proc.wait()


work = tempfile.mkdtemp(prefix="quorix-install-")
try:
    installed = os.path.join(work, "prefix")
    result = subprocess.run([cmake, "--install", build, "--prefix", installed], stdout=subprocess.DEVNULL)
    check(result.returncode == 0, "cmake --install into a temporary prefix")
    moved = os.path.join(work, "moved")
    os.rename(installed, moved)  # an installed tree keeps working wherever it is moved as a whole

    program = os.path.join(moved, "bin", "quorix")
    translations = os.path.join(moved, "share", "quorix", "translations")
    desktop = os.path.join(moved, "share", "applications", "quorix.desktop")
    check(os.access(program, os.X_OK), "bin/quorix is installed")
    check(all(os.path.isfile(os.path.join(translations, "quorix.%s.po" % c)) for c in ("en", "fr", "es")),
          "the translations are under share/quorix/translations")
    check(os.path.isfile(desktop), "the desktop entry is under share/applications")
    check(os.path.isfile(os.path.join(moved, "share", "icons", "hicolor", "scalable", "apps", "quorix.svg")),
          "the icon is under share/icons")
    validate = shutil.which("desktop-file-validate")
    if validate and os.path.isfile(desktop):
        check(subprocess.run([validate, desktop]).returncode == 0, "desktop-file-validate accepts the entry")

    x = Display()
    german = ribbon_pixels(program, "de", os.path.join(work, "de"))
    english = ribbon_pixels(program, "en", os.path.join(work, "en"))
    check(german is not None and english is not None, "the installed program starts")
    check(german != english, 'with "Language=en" the installed program shows other captions than in German')
    os.rename(translations, translations + ".away")
    without = ribbon_pixels(program, "en", os.path.join(work, "en-without"))
    check(without is not None and without == german,
          "without the installed translations it shows German: the English came from the installed tree")
finally:
    shutil.rmtree(work, ignore_errors=True)

sys.exit(1 if failures else 0)
