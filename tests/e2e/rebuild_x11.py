"""Drives the real program under an X server and a window manager with real keys through every way in which a key
pressed in an editor shows a record of another entry type or a hit on another page, so that the window builds the
editor that got the key anew: Ctrl+F and F3 in a field editor, Alt+Left and Alt+Right, Ctrl+F in a user-field editor
with a hit in a user field, and Ctrl+F typed into the word-completion list. The program must run on, on the hit.
Then "Quorix zurücksetzen" and "Alles wiederherstellen" are answered with Esc and with Return (the default "Nein"),
and the close with "Ja" must write every record as typed."""
import os
import shutil
import sys
import time

from xdo import check, failures, records_after_yes, settle, start_program, wait_window, xdotool

program = os.path.abspath(sys.argv[1])

proc, base, main = start_program(program)
try:
    settle(0.5)

    # Points on the window of 834 x 778 pixels that the program lays out the same on every start.
    TECHREPORT, PHDTHESIS, ARTICLE = (173, 302), (173, 210), (50, 210)
    AUTHOR = (400, 340)  # the first editor of the type panel, "Autor(en)", for each of the three types
    NEW_RECORD, PREVIOUS = (41, 70), (180, 70)
    PAGE_BASIS, PAGE_CUSTOM = (54, 159), (392, 159)
    NEW_FIELD, USER_FIELD = (783, 189), (480, 238)
    TAB_DATABASE, TAB_OPTIONS = (51, 17), (368, 17)
    BACKUP, RESTORE, RESET = (519, 67), (598, 67), (693, 67)

    def click(at):
        xdotool("mousemove", "--window", main, at[0], at[1], "click", "1")
        settle(0.5)

    def type_text(text):
        xdotool("type", "--delay", "40", text)
        settle(0.5)

    def keys(*names):
        xdotool("key", "--delay", "40", *names)
        settle(0.5)

    def answer(title, *names):
        """Waits for the dialog of that title, gives it the focus as the window manager does, and presses the keys;
        returns whether it came."""
        dialog = wait_window(title, timeout=10)
        if dialog is None:
            return False
        xdotool("windowfocus", "--sync", dialog)
        settle(0.5)
        for name in names:
            if name.startswith("text:"):
                type_text(name[5:])
            else:
                keys(name)
        return True

    def search(key, text):
        keys(key)
        return answer("Quorix", "text:" + text, "Return")

    def running(what):
        time.sleep(1.0)
        check(proc.poll() is None, what + ": the program runs on")
        if proc.poll() is not None:
            sys.exit(1)

    # A user field, then three records of three types in the order of their keys (built from the authors): a report,
    # a thesis that alone fills the user field, an article.
    click(PAGE_CUSTOM)
    click(NEW_FIELD)
    check(answer("Quorix", "text:Extra", "Return"), "a user field is asked for by its name")
    click(PAGE_BASIS)
    click(TECHREPORT)
    click(AUTHOR)
    type_text("Anna Report")
    click(NEW_RECORD)
    click(PHDTHESIS)
    click(AUTHOR)
    type_text("Bertram Thesis")
    click(PAGE_CUSTOM)
    click(USER_FIELD)
    type_text("turing")
    click(PAGE_BASIS)
    click(NEW_RECORD)
    click(ARTICLE)
    click(AUTHOR)
    type_text("Carl Annan")
    click(PREVIOUS)  # the thesis
    click(PREVIOUS)  # the report

    # Ctrl+F in the report's user-field editor, a hit in the thesis's user field: the page is built anew.
    click(PAGE_CUSTOM)
    click(USER_FIELD)
    check(search("ctrl+f", "turing"), "Ctrl+F in a user-field editor opens the search dialog")
    running("Ctrl+F in a user-field editor, a hit in a user field of a thesis")

    # Ctrl+F in the thesis's author editor, a hit by key in the report.
    click(PAGE_BASIS)
    click(AUTHOR)
    check(search("ctrl+f", "anna"), "Ctrl+F in a field editor opens the search dialog")
    running("Ctrl+F in the author editor of a thesis, a hit in a report")

    # F3 in the report's author editor goes on to the article.
    click(AUTHOR)
    keys("F3")
    running("F3 in the author editor of a report, a hit in an article")

    # Alt+Left twice: the thesis, then the report; Alt+Right and back. The editor that got the key is gone with its
    # type, so each key starts in a click into the author editor.
    click(AUTHOR)
    keys("alt+Left")
    running("Alt+Left in the author editor of an article, a thesis before it")
    click(AUTHOR)
    keys("alt+Left")
    running("Alt+Left in the author editor of a thesis, a report before it")
    click(AUTHOR)
    keys("alt+Right")
    running("Alt+Right in the author editor of a report, a thesis after it")
    click(AUTHOR)
    keys("alt+Left")
    running("Alt+Left back to the report")

    # In the report's author editor, the completion list opens, Down moves into it, and Ctrl+F typed there goes on
    # in the editor: a search with a hit in the article.
    click(AUTHOR)
    keys("ctrl+a")
    type_text("Bertr")
    keys("Down")
    check(search("ctrl+f", "carl"), "Ctrl+F typed into the completion list opens the search dialog")
    running("Ctrl+F in the completion list of a report's editor, a hit in an article")

    # What is typed now goes into the hit's own editor.
    click(AUTHOR)
    keys("End")
    type_text("!")

    # Reset and restore ask first; Esc and the default answer keep everything.
    click(TAB_OPTIONS)
    click(BACKUP)
    click(RESET)
    check(answer("Quorix", "Escape"), '"Quorix zurücksetzen" asks first')
    click(RESET)
    check(answer("Quorix", "Return"), '"Quorix zurücksetzen" asks again')
    click(RESTORE)
    check(answer("Quorix", "Escape"), '"Alles wiederherstellen" asks first')
    click(RESTORE)
    check(answer("Quorix", "Return"), '"Alles wiederherstellen" asks again')
    running("reset and restore answered with Esc and Return")
    click(TAB_DATABASE)

    click(AUTHOR)
    keys("Escape")  # Esc in a field editor asks to close the program
    check(answer("Quorix", "Return"), "Esc in a field editor asks whether to close")  # the default "Ja"
    records = records_after_yes(proc, base)
    if records is not None:
        by_type = {r.get("Typ"): r for r in records}
        check(len(records) == 3 and set(by_type) == {"techreport", "phdthesis", "article"},
              "the three records are kept: neither reset nor restore ran")
        check(by_type.get("phdthesis", {}).get("Extra") == "turing", "the thesis keeps its user field")
        check(by_type.get("techreport", {}).get("Autor") == "Bertr",
              "the report keeps what was typed before the search from the completion list")
        check(by_type.get("article", {}).get("Autor") == "Carl Annan!",
              "the search showed the article: typing afterwards went into its author")
finally:
    if proc.poll() is None:
        proc.kill()
    shutil.rmtree(base, ignore_errors=True)

sys.exit(1 if failures else 0)
