"""Searches as a user does with real keys under a window manager, on three records: Ctrl+F from the grid finds the
first record after the current one that holds «goethe»; F3, pressed in the editor that shows the hit, finds the next
(after the question at the end of the table, answered "Ja"); and F3 from the grid's first row finds the first hit
again. Each hit takes the focus: the marks typed after each hit must land in the field that holds it."""
import os
import shutil
import sys
import tempfile

from recordfile import read_record_file, write_record_file
from xclient import Display
from xdo import (answer, check, click, finish, keys, require_xdotool, search, settle, start, type_text, wait_exit,
                 wait_window)

program = os.path.abspath(sys.argv[1])
require_xdotool()
base = tempfile.mkdtemp(prefix="quorix-e2e-")
proc = None
try:
    x = Display()
    qfl = os.path.join(base, "Quorix.cfg", "quorix.qfl")

    def close_with_ja(main):
        x.close_request(int(main))
        answer("Quorix", "Return")  # the default button "Ja"
        return wait_exit(proc) == 0

    # A first run writes the record file whose fields the records below are written with.
    proc = start(program, base)
    main = wait_window("Quorix - quorix.qfl")
    check(main is not None and close_with_ja(main), "a first run writes an empty record file")
    records = [
        {"Kuerzel": "faust_1808", "Typ": "book", "Autor": "Goethe, Johann Wolfgang", "Titel": "Faust"},
        {"Kuerzel": "schiller_1829", "Typ": "book", "Autor": "Schiller, Friedrich", "Titel": "Briefwechsel mit Goethe"},
        {"Kuerzel": "lessing_1779", "Typ": "book", "Autor": "Lessing, Gotthold Ephraim", "Titel": "Nathan der Weise"},
    ]
    write_record_file(qfl, qfl, records)

    proc = start(program, base)
    main = wait_window("Quorix - quorix.qfl")
    if not check(main is not None, "the program starts on the three records"):
        finish()
    settle(1.0)

    def grid_first_row():
        # The grid fills the window's lower part; the pointer entering it, or a click, gives it the focus.
        click(main, 400, 730)
        keys("Home")

    grid_first_row()
    search("goethe", "Ctrl+F in the grid opens the search dialog")
    type_text("[1]")  # the first hit: the title of the record after the current one
    keys("F3")
    question = answer("Quorix", "Return")
    check(question is not None, "F3 at the hit goes on to the end of the table and asks to start from the top")
    settle(1.0)
    type_text("[2]")  # the next hit: the author of the first record
    grid_first_row()
    keys("F3")
    settle(1.0)
    type_text("[3]")  # from the grid's first row: the first hit again
    check(close_with_ja(main), '"Ja" ends the program')

    _, stored = read_record_file(qfl)
    by_key = {r.get("Kuerzel"): r for r in stored}
    print("records:", stored)
    faust, schiller = by_key.get("faust_1808", {}), by_key.get("schiller_1829", {})
    check("[1]" in schiller.get("Titel", ""), "Ctrl+F found the title of the record after the current one first")
    check("[2]" in faust.get("Autor", ""), "F3 in the hit's editor found the next hit, the first record's author")
    check("[3]" in schiller.get("Titel", ""), "F3 from the grid's first row found the first hit again")
    marks = [(r.get("Kuerzel"), field) for r in stored for field, value in r.items() if "[" in str(value)]
    check(sorted(marks) == [("faust_1808", "Autor"), ("schiller_1829", "Titel")] and
          schiller.get("Titel", "").count("[") == 2 and faust.get("Autor", "").count("[") == 1,
          "no mark landed anywhere else")
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()
    shutil.rmtree(base, ignore_errors=True)

finish()
