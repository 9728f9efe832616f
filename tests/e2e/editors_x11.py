"""Drives every kind of editor of the real program under an X server with xdotool, as a user does: line edits, a memo,
combo boxes by mouse and by keyboard, a date typed (first one that does not exist), the price, the status radio group,
the rating slider, the category, the gender typed, the cross-reference picked with the mouse and bold text in the
abstract. Then closes with "Ja", reads the record file back, starts again and checks that the window shows the
cross-reference and the file still holds every value."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from recordfile import read_record_file
from xclient import Display
from xdo import check, failures, require_xdotool, settle, wait_window, xdotool

program = os.path.abspath(sys.argv[1])
require_xdotool()

# Points on the window of 834 x 778 pixels that the program lays out the same on every start.
TAB_EXTENDED, TAB_CONTENT = (164, 155), (274, 155)
NEW_RECORD, NEXT_RECORD = (42, 61), (249, 61)
TYPE_BOOK, TYPE_THESIS = (26, 230), (140, 207)
AUTHOR, MONTH_OF_THESIS = (422, 337), (140, 469)  # "Autor(en)"; the month editor below the six of a thesis
YEAR = (703, 207)
LANGUAGE_ARROW, LANGUAGE_ENGLISH = (821, 228), (696, 342)  # the arrow of "Sprache"; "english" in its open list
PRICE, DATE = (392, 258), (340, 282)
# The list of keys in the table's order: the thesis's own key, still empty, then the book's.
CROSSREF_ARROW, CROSSREF_BOOK = (496, 306), (392, 337)
CROSSREF_TEXT = (283, 295, 195, 22)  # x, y, width, height: the box without its arrow, drawn apart from its list
STATUS_LENT = (673, 206)  # "verliehen"
RATING = (592, 253)  # the left end of the rating slider
CATEGORY_ARROW, CATEGORY_C = (821, 276), (706, 321)
GENDER = (600, 483)
ABSTRACT, BOLD, NOTES, KEYWORDS = (417, 324), (23, 204), (417, 505), (440, 439)

base = tempfile.mkdtemp(prefix="quorix-e2e-")
env = dict(os.environ, XDG_CONFIG_HOME=base, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
qfl = os.path.join(base, "Quorix.cfg", "quorix.qfl")
display = Display()
display.map_keysyms(["udiaeresis", "EuroSign"])  # "ü" and "€", typed below


def run_program():
    proc = subprocess.Popen([program], env=env)
    main = wait_window("Quorix - quorix.qfl")
    check(main is not None, "the program starts")
    if main is None:
        proc.kill()
        sys.exit(1)
    settle(1.0)
    return proc, main


def close_with_yes(proc, click, editor):
    click(*editor)  # a field editor: Esc there asks to close the program
    xdotool("key", "Escape")
    question = wait_window("Quorix", timeout=10)
    check(question is not None, "Esc in a field editor asks whether to close")
    if question is not None:
        xdotool("windowfocus", "--sync", question)
        settle()
        xdotool("key", "Return")  # the default button "Ja"
    try:
        check(proc.wait(20) == 0, '"Ja" ends the program')
    except subprocess.TimeoutExpired:
        check(False, '"Ja" ends the program')


def driver(main):
    def click(x, y, pause=0.4):
        xdotool("mousemove", "--window", main, x, y, "click", "1")
        settle(pause)

    def open_list(x, y):
        click(x, y)
        settle(0.6)  # a list ignores a click that comes as fast as the second one of a double click

    def type_text(text):
        xdotool("type", "--delay", "40", text)
        settle()

    def keys(*names):
        xdotool("key", "--delay", "60", *names)
        settle()

    return click, open_list, type_text, keys


proc, main = run_program()
try:
    click, open_list, type_text, keys = driver(main)

    # A book, typed on the page "Basis"; its language picked from the list with the mouse.
    click(*TYPE_BOOK)
    click(*AUTHOR)
    type_text("Donald E. Knuth")
    keys("Tab")
    type_text("The Art of Computer Programming")
    click(*YEAR)
    type_text("1968")
    open_list(*LANGUAGE_ARROW)
    click(*LANGUAGE_ENGLISH)

    # A thesis: line edits with letters beyond ASCII, the month by keyboard.
    click(*NEW_RECORD)  # stores the book, its key built from author and year
    click(*TYPE_THESIS)
    click(*AUTHOR)
    type_text("Anna Müller")
    keys("Tab")
    type_text("Preise in € für Bücher")
    click(*MONTH_OF_THESIS)
    keys("Down", "Down", "Down")  # "jan", "feb", "mar"
    click(*YEAR)
    type_text("2024")

    # The page "Erweitert": price, date typed, cross-reference by mouse, status, rating, category, gender typed.
    click(*TAB_EXTENDED, pause=0.8)
    empty_crossref = display.pixels(int(main), *CROSSREF_TEXT)
    click(*DATE)
    type_text("31.02.2024")
    click(*PRICE)  # leaving the date editor with a text that is no date: a message says so
    message = wait_window("Quorix", timeout=10)
    check(message is not None, "a date that does not exist is refused with a message")
    if message is not None:
        xdotool("windowfocus", "--sync", message)
        settle()
        keys("Return")
    type_text("12,50")  # the price editor has the focus again
    click(*DATE)
    type_text("15.03.2024")
    open_list(*CROSSREF_ARROW)
    click(*CROSSREF_BOOK)
    click(*STATUS_LENT)
    click(*RATING)
    keys("Home", "Prior", "Prior", "Prior", "Prior", "Prior", "Prior", "Prior")  # 70
    open_list(*CATEGORY_ARROW)
    click(*CATEGORY_C)
    click(*GENDER)
    type_text("sm")
    keys("Tab")
    shown_crossref = display.pixels(int(main), *CROSSREF_TEXT)
    check(shown_crossref != empty_crossref, "the cross-reference picked with the mouse is shown")

    # The page "Inhalt": bold text in the abstract, a memo of two lines, keywords.
    click(*TAB_CONTENT, pause=0.8)
    click(*ABSTRACT)
    type_text("Kurz und fett")
    keys("shift+ctrl+Left")  # selects "fett"
    click(*BOLD)
    click(*NOTES)  # leaving the abstract stores it
    type_text("Zeile eins")
    keys("Return")
    type_text("Zeile zwei")
    click(*KEYWORDS)
    type_text("Algorithmen; Bücher")
    close_with_yes(proc, click, KEYWORDS)
finally:
    if proc.poll() is None:
        proc.kill()


def read_back(when):
    check(os.path.isfile(qfl), "the record file was written " + when)
    if not os.path.isfile(qfl):
        return {}, {}
    _, records = read_record_file(qfl)
    check(len(records) == 2, "the file holds the two records typed " + when)
    by_key = {r.get("Kuerzel"): r for r in records}
    return by_key.get("knuth_1968", {}), by_key.get("müller_2024", {})


expected_book = {"Typ": "book", "Autor": "Donald E. Knuth", "Titel": "The Art of Computer Programming",
                 "Jahr": "1968", "Sprache": "english"}
expected_thesis = {"Typ": "phdthesis", "Autor": "Anna Müller", "Titel": "Preise in € für Bücher", "Monat": "mar",
                   "Jahr": "2024", "Preis": "12,50", "Erwerbsdatum": 45366.0, "Kreuzreferenz": "knuth_1968",
                   "Status": 3, "Bewertung": 70, "Kategorie": 3, "Geschlecht": "sm",
                   "Anmerkungen": "Zeile eins\nZeile zwei", "Schlagworte": "Algorithmen, Bücher"}


def check_records(when):
    book, thesis = read_back(when)
    print("book:", book)
    print("thesis:", {k: v for k, v in thesis.items() if k != "Abstrakt"})
    for name, value in expected_book.items():
        check(book.get(name) == value, "the book's %s is stored as entered %s" % (name, when))
    for name, value in expected_thesis.items():
        check(thesis.get(name) == value, "the thesis's %s is stored as entered %s" % (name, when))
    abstract = thesis.get("Abstrakt", "")
    check("\\rtf1" in abstract and "Kurz und" in abstract, "the abstract is stored as RTF " + when)
    # The control word \b, maybe with others after it, then the text it makes bold.
    bold = r"\\b(\\[a-z]+\d*)* %s"
    check(re.search(bold % "fett", abstract) is not None and re.search(bold % "Kurz", abstract) is None,
          "the word made bold, and only it, is bold in the stored abstract " + when)


try:
    check_records("(first run)")

    # Started again: the window shows the cross-reference of the thesis, and closing keeps every value.
    proc, main = run_program()
    try:
        click, open_list, type_text, keys = driver(main)
        click(*TAB_EXTENDED, pause=0.8)
        click(*NEXT_RECORD, pause=0.8)  # the thesis
        click(*PRICE)  # the cross-reference box without the focus, as when it was checked before
        check(display.pixels(int(main), *CROSSREF_TEXT) == shown_crossref,
              "after a restart the window shows the cross-reference as it did")
        close_with_yes(proc, click, PRICE)
    finally:
        if proc.poll() is None:
            proc.kill()
    check_records("(after a restart)")
finally:
    shutil.rmtree(base, ignore_errors=True)

sys.exit(1 if failures else 0)
