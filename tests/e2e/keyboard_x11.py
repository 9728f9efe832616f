"""A whole small task with the keyboard alone under a window manager, as a user without a mouse does it, in the
language given ("de" or "en"): from the start, Tab to the entry type and choose the book; Tab to Autor and Titel and
on to Jahr and fill them; store the record with the ribbon's first button (F10, Down, Enter); search it with Ctrl+F;
export BibTeX through the ribbon (Alt, Right, Down, Enter) and decline to view the file; then Tab from the key's
button through the grid, which lets Tab go on, round to Autor, change it and close with Esc and "Ja". The record file
and the BibTeX file must hold what was typed."""
import os
import shutil
import sys
import tempfile

from recordfile import read_record_file
from xdo import answer, check, finish, keys, require_xdotool, search, settle, start, type_text, wait_exit, wait_window

program, language = os.path.abspath(sys.argv[1]), sys.argv[2]
export_title = {"de": "Exportieren nach BibTeX", "en": "Export to BibTeX"}[language]
require_xdotool()
base = tempfile.mkdtemp(prefix="quorix-e2e-")
proc = None
try:
    bib = os.path.join(base, "knuth.bib")
    proc = start(program, base, language=None if language == "de" else language)
    main = wait_window("Quorix - quorix.qfl")
    if not check(main is not None, "the program starts"):
        finish()
    settle(1.5)

    keys("Tab")  # from the page tabs to the entry types, on the first while none is chosen
    keys("Down", "space")  # the book
    keys("Tab")  # its first editor, Autor
    type_text("Donald E. Knuth")
    keys("Tab")  # Titel
    type_text("The Art of Computer Programming")
    keys(*["Tab"] * 10)  # Seiten, Volumen, Verlag, Ort, Herausgeber, Auflage, Serie, Monat, the key's button, Jahr
    type_text("1968")
    keys("F10", "Down", "Return")  # the ribbon's first tab, its first button: "Neuer Datensatz" stores the record
    settle(1.0)

    search("knuth", "Ctrl+F opens the search dialog")

    keys("alt", "Right", "Down", "Return")  # Alt alone as F10; the second tab, its first button: export to BibTeX
    save = wait_window(export_title, timeout=15)
    if check(save is not None, "the ribbon's export button opens the save dialog by keyboard"):
        settle(1.0)
        type_text(bib)
        keys("Return")
        check(answer("Quorix", "Escape", timeout=15) is not None, "the export asks whether to view the file (no)")
    settle(1.0)

    # The focus is back on the key's button: Tab runs through the grid and round to Autor.
    keys(*["Tab"] * 12)
    keys("End")
    type_text(" et al.")
    keys("Escape")  # Esc in a field editor asks to close
    check(answer("Quorix", "Return") is not None, "Esc asks whether to close")
    check(wait_exit(proc) == 0, '"Ja" ends the program')

    qfl = os.path.join(base, "Quorix.cfg", "quorix.qfl")
    if check(os.path.isfile(qfl), "the record file was written"):
        _, records = read_record_file(qfl)
        print("records:", records)
        check(len(records) == 1, "the file holds the one record typed")
        record = records[0] if records else {}
        check(record.get("Typ") == "book", "the entry type chosen by keyboard is stored")
        check(record.get("Titel") == "The Art of Computer Programming" and record.get("Jahr") == "1968",
              "title and year reached by Tab are stored as typed")
        check(record.get("Kuerzel") == "knuth_1968", "storing built the key from author and year")
        check(record.get("Autor") == "Donald E. Knuth et al.", "Tab left the grid and went round to Autor")
    if check(os.path.isfile(bib), "the BibTeX file was written"):
        text = open(bib, encoding="utf-8").read()
        print(text)
        lower = text.lower()
        check("@book{knuth_1968," in lower and "donald e. knuth" in lower and "the art of computer programming" in lower
              and "1968" in lower, "the BibTeX file holds the record")
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()
    shutil.rmtree(base, ignore_errors=True)

finish()
