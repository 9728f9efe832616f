"""Drives the real program under an X server with xdotool as a new user does: chooses an entry type, types a record,
goes back to it and types in the middle of its title, closes with "Ja" and reads the record file back."""
import os
import shutil
import sys

from xdo import check, failures, records_after_yes, settle, start_program, wait_window, xdotool

program = os.path.abspath(sys.argv[1])

proc, base, main = start_program(program)
try:
    settle()

    def click(x, y):
        # Points on the window of 834 x 778 pixels that the program lays out the same on every start.
        xdotool("mousemove", "--window", main, x, y, "click", "1")
        settle()

    def type_text(text):
        xdotool("type", "--delay", "40", text)
        settle()

    def keys(*names):
        xdotool("key", "--delay", "40", *names)
        settle()

    click(50, 229)  # the entry type "Buch": its editors appear below the fixed ones
    click(400, 336)  # the first of them, "Autor(en)"
    type_text("Donald E. Knuth")
    keys("Tab")  # "Titel"
    type_text("Seminumerical Algorithms")
    click(700, 207)  # "Jahr"
    type_text("1981")
    click(41, 70)  # "Neuer Datensatz" stores the record (its key is built from author and year)
    click(180, 70)  # "Voriger Datensatz" goes back to it; the untouched new record is dropped
    click(400, 336)
    keys("Tab", "Home", "Right", "Right", "Right", "Right", "Right")  # the caret between "Semin" and "umerical"
    type_text("QRS")
    keys("Escape")  # Esc in a field editor asks to close the program
    question = wait_window("Quorix", timeout=10)
    check(question is not None, "Esc in a field editor asks whether to close")
    if question is not None:
        xdotool("windowfocus", "--sync", question)
        keys("Return")  # the default button "Ja"
    records = records_after_yes(proc, base)
    if records is not None:
        check(len(records) == 1, "the file holds the one record typed")
        record = records[0] if records else {}
        check(record.get("Titel") == "SeminQRSumerical Algorithms",
              "the letters typed in the middle of the title stand where they were typed")
        check(record.get("Autor") == "Donald E. Knuth" and record.get("Jahr") == "1981",
              "author and year are stored as typed")
        check(record.get("Typ") == "book", "the chosen entry type is stored")
        check(record.get("Kuerzel") == "knuth_1981", "the key was built from author and year")
finally:
    if proc.poll() is None:
        proc.kill()
    shutil.rmtree(base, ignore_errors=True)

sys.exit(1 if failures else 0)
