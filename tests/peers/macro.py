#!/usr/bin/python3
"""マクロ互換モード driven as a keyboard macro tool drives it: xdotool types
each answer and Enter into whatever has the keyboard, without waiting for
the next input box, on a display of the check's own with a window manager.
Every key typed after an Enter belongs to the next question, at any speed:
the 284 answers of a whole walk, typed ahead at 1 ms a key, land in their
284 cells, also with automatic saving after every answer. Macros that wait
for each box's title, or for the old title to go away, keep working, and
Esc or the close box ends the walk at once.

Usage: macro.py KANAROLL            (the Linux program)
       macro.py --wine WINE KANAROLL.EXE
Prints the time from F9 to the last answer in the sheet.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peers  # noqa: E402
from peers import DEBUT, FIRST_SP, PRICE, ST, expect, wait_for  # noqa: E402

arguments = sys.argv[1:]
wine = None
if arguments[:1] == ["--wine"]:
    wine = arguments[1]
    arguments = arguments[2:]
program = os.path.abspath(arguments[0])
processes = peers.Processes()
work = tempfile.mkdtemp()
LETTERS = ("アイウエオカキクケコガギグゲゴサシスセソザジズゼゾタチツテトダヂヅデドナニヌネノ"
           "ハヒフヘホバビブベボパピプペポマミムメモヤユヨラリルレロワンヴ")
NAMES = ("価格", "放牧耐え回数", "デビューOK週", "初SPコメ週")


def answers(row):
    return ["%d" % (100 + row), "%d" % row, "%d-1" % row, "%d-2" % row]


def keys_for(rows):
    return "".join(answer + "\r" for row in range(rows) for answer in answers(row))


def caption(row, item):
    return "^%s\u3000%s$" % (LETTERS[row], NAMES[item])


def expect_answered(rows, answered):
    for row in range(71):
        wanted = answers(row) if row < answered else ["", "", "", ""]
        expect(rows[row] == wanted, "row %s holds %r, not %r" % (LETTERS[row], rows[row], wanted))


AUTO_SAVE = """REGEDIT4

[HKEY_CURRENT_USER\\software\\Hx\\KR\\Macro]
"AutoSave"=dword:00000001
"""


def set_auto_save(on):
    """Under Wine: automatic saving in the prefix's registry, where 環境設定
    stores it."""
    subprocess.run([wine, "reg", "add", "HKCU\\software\\Hx\\KR\\Macro", "/v", "AutoSave", "/t",
                    "REG_DWORD", "/d", "1" if on else "0", "/f"], capture_output=True, timeout=peers.START)


def kanaroll(auto_save=False):
    if wine:
        set_auto_save(auto_save)
        return peers.Kanaroll(processes, program, work, wine=wine)
    return peers.Kanaroll(processes, program, work, preferences=AUTO_SAVE if auto_save else None)


def box_open(app):
    """Whether an input box of the walk is up (its caption is a letter, a
    full-width space and an item's name)."""
    titles = (peers.window_titled("\u3000") if wine else peers.windows_of(app.process.pid, "\u3000"))
    return bool(titles)


def whole_walk_typed_ahead(auto_save):
    with kanaroll(auto_save) as app:
        keys = keys_for(71)
        began = time.monotonic()
        app.key("F9")
        app.type(keys, delay=1)
        typed = time.monotonic() - began
        expect(wait_for(lambda: not box_open(app), peers.START, 0.02) is not None, "the walk did not end")
        took = time.monotonic() - began
        print("     284 answers typed ahead at 1 ms a key%s: %.2f s from F9 to the last answer in the sheet "
              "(the typing itself %.2f s)" % (" with automatic saving" if auto_save else "", took, typed),
              flush=True)
        # With automatic saving the document holds every answer already.
        if not auto_save:
            app.save()
        rows, _ = app.saved()
        expect_answered(rows, 71)


def waiting_for_each_title():
    with kanaroll() as app:
        app.key("F9")
        for row in range(2):
            for item in range(4):
                box = wait_for(lambda: peers.window_titled(caption(row, item)))
                expect(box, "no box titled %s" % caption(row, item))
                app.type(answers(row)[item] + "\r", delay=1)
        expect(wait_for(lambda: peers.window_titled(caption(2, PRICE))), "no box for ウ's price")
        app.key("Escape")
        expect(wait_for(lambda: not box_open(app)), "Esc left the box up")
        app.save()
        rows, _ = app.saved()
        expect_answered(rows, 2)


def waiting_for_the_old_title_to_go():
    with kanaroll() as app:
        app.key("F9")
        expect(wait_for(lambda: peers.window_titled(caption(0, PRICE))), "no box for ア's price")
        for row in range(2):
            for item in range(4):
                app.type(answers(row)[item] + "\r", delay=1)
                expect(wait_for(lambda: not peers.window_titled(caption(row, item))),
                       "the title %s stayed" % caption(row, item))
        # The close box ends the walk.
        box = wait_for(lambda: peers.window_titled(caption(2, PRICE)))
        expect(box, "no box for ウ's price")
        app.type("999", delay=1)
        peers.xdotool("windowactivate", "--sync", box[0], check=False, timeout=3)
        app.key("alt+F4")
        expect(wait_for(lambda: not box_open(app)), "the close box left the box up")
        app.save()
        rows, _ = app.saved()
        expect_answered(rows, 2)


def main():
    checks = peers.Checks()
    processes.start(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    try:
        checks.run("the whole walk typed ahead at 1 ms a key", whole_walk_typed_ahead, False)
        checks.run("the whole walk typed ahead, saved after every answer", whole_walk_typed_ahead, True)
        checks.run("a macro that waits for each box's title", waiting_for_each_title)
        checks.run("a macro that waits for the old title to go; the close box", waiting_for_the_old_title_to_go)
    finally:
        processes.end_all()
    checks.finish()


main()
