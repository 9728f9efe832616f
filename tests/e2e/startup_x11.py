"""Starts the real program twice under an X server with an empty configuration base and checks the first start,
the close question answered "Nein" and "Ja", what the first run wrote and the second run loads, and a close whose
records do not fit under a file-size limit. Removes its configuration folder."""
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

from recordfile import read_record_file
from xclient import Display
from xdo import check, failures, wait_exit

program = os.path.abspath(sys.argv[1])
def answer_close_question(main, key):
    """Asks the window to close as the window manager does and answers the question with the key; returns whether
    the question came."""
    x.close_request(main)
    question = x.wait_for("Quorix", timeout=10)
    if question is not None:
        x.focus(question)
        x.key(key)
    return question is not None


base = tempfile.mkdtemp(prefix="quorix-e2e-")
proc = None
try:
    env = dict(os.environ, XDG_CONFIG_HOME=base, QT_QPA_PLATFORM="xcb")
    cfg = os.path.join(base, "Quorix.cfg")
    x = Display()

    proc = subprocess.Popen([program], env=env)
    main = x.wait_for("Quorix - quorix.qfl")
    check(main is not None, 'first start shows the caption "Quorix - quorix.qfl"')
    check(os.path.isdir(cfg), "the configuration folder was created")
    sounds = ["quorix.wav", "click.wav", "open.wav", "close.wav", "frage.wav", "knock.wav"]
    check(all(os.path.isfile(os.path.join(cfg, s)) for s in sounds), "the six sound files were written")

    if main is not None:
        asked = answer_close_question(main, "Escape")  # the "Nein" button
        check(asked, "a close request from the window manager asks a question")
        if asked:
            time.sleep(1.0)
        check(proc.poll() is None, '"Nein" keeps the program running')
        check(not os.path.exists(os.path.join(cfg, "quorix.ini")) and not os.path.exists(os.path.join(cfg, "quorix.qfl")),
              '"Nein" writes nothing')

        answer_close_question(main, "Return")  # the default button "Ja"
        check(wait_exit(proc) == 0, '"Ja" ends the program')
    else:
        proc.kill()

    ini = os.path.join(cfg, "quorix.ini")
    qfl = os.path.join(cfg, "quorix.qfl")
    check(os.path.isfile(ini), '"Ja" wrote quorix.ini')
    if os.path.isfile(ini):
        text = open(ini, encoding="utf-8").read()
        check("[Default]\n" in text and "Language=de\n" in text and ("Filename=" + qfl + "\n") in text,
              "quorix.ini holds Language and Filename in section Default")
    check(os.path.isfile(qfl), '"Ja" wrote quorix.qfl')
    if os.path.isfile(qfl):
        fields, records = read_record_file(qfl)
        check(len(fields) == 47 and not records, "quorix.qfl holds the 47 fields and no record")

    proc = subprocess.Popen([program], env=env)
    main = x.wait_for("Quorix - quorix.qfl")
    check(main is not None, "the second start comes up on the record file the first wrote")
    check(not [f for f in os.listdir(cfg) if ".unreadable" in f], "the second start read the file without complaint")
    if main is not None:
        answer_close_question(main, "Return")
    check(wait_exit(proc) == 0, "the second run closes with Ja")

    # A third run whose files may not grow beyond half the record file, as on a nearly full disk: "Ja" cannot write the
    # records, so the program says so and asks; its default keeps the window open, the other answer quits.
    old = open(qfl, "rb").read() if os.path.isfile(qfl) else b""
    limit = max(len(old) // 2, 1)

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    proc = subprocess.Popen([program], env=env, preexec_fn=limited)
    main = x.wait_for("Quorix - quorix.qfl")
    check(main is not None, "a run under a file-size limit starts")
    if main is not None:
        x.close_request(main)
        question = x.wait_for("Quorix", timeout=10)
        if question is not None:
            x.focus(question)
            x.key("Return")  # "Ja"
        failure = x.wait_for("Quorix", timeout=30, exclude=(question,))
        check(failure is not None, "a close whose records do not fit asks what to do")
        if failure is not None:
            x.focus(failure)
            x.key("Return")  # the default: keep the window open
            time.sleep(1.0)
        check(proc.poll() is None, "the default answer keeps the program running")
        check(open(qfl, "rb").read() == old, "the record file is the old one")
        check(not [f for f in os.listdir(cfg) if ".tmp-" in f], "no temporary file is left")

        x.close_request(main)
        question = x.wait_for("Quorix", timeout=10, exclude=(failure,))
        if question is not None:
            x.focus(question)
            x.key("Return")  # "Ja"
        failure = x.wait_for("Quorix", timeout=30, exclude=(question, failure))
        if failure is not None:
            x.focus(failure)
            x.key("Tab")  # to "Ohne Speichern beenden"
            x.key("space")
        check(wait_exit(proc) == 0, '"Ohne Speichern beenden" ends the program')
        check(open(qfl, "rb").read() == old, "quitting without writing leaves the old record file")
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()
        proc.wait()
    shutil.rmtree(base, ignore_errors=True)

sys.exit(1 if failures else 0)
