#!/usr/bin/python3
"""Kanaroll with a real input method: IBus with Anthy in hiragana, typed with
xdotool as a player types romaji, on a display and a D-Bus session of the
check's own (run by run.sh). Text still being composed must never be lost:
it goes into its cell when the player moves on, saves, copies, closes the
window or opens a menu for a while, and the dialogs keep it whichever way
they close. Number fields take numbers with the input method on.

Usage: ime.py KANAROLL SCREENSHOT_FOLDER
Each result is read from what the program saved.
"""

import glob
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peers  # noqa: E402
from peers import DEBUT, FIRST_SP, PRICE, ST, CheckFailed, expect, wait_for  # noqa: E402

program = os.path.abspath(sys.argv[1])
shots = sys.argv[2]
os.makedirs(shots, exist_ok=True)
processes = peers.Processes()
work = tempfile.mkdtemp()


def start_input_method():
    """IBus with Anthy, in hiragana; returns the file that tells programs
    where the bus is."""
    subprocess.run(["gsettings", "set", "org.freedesktop.ibus.engine.anthy.common", "input-mode", "0"],
                   check=False, timeout=peers.STEP, capture_output=True)
    processes.start(["ibus-daemon", "--config=/usr/libexec/ibus-memconf", "--panel=disable"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def ready():
        return subprocess.run(["ibus", "list-engine"], capture_output=True, timeout=peers.STEP).returncode == 0

    expect(wait_for(ready, peers.START, 0.2), "ibus-daemon did not start")

    # The first try can report a failure although it set the engine: ask.
    def anthy():
        subprocess.run(["ibus", "engine", "anthy"], capture_output=True, timeout=peers.STEP)
        current = subprocess.run(["ibus", "engine"], capture_output=True, text=True, timeout=peers.STEP)
        return current.stdout.strip() == "anthy"

    expect(wait_for(anthy, peers.STEP, 0.5), "ibus has no Anthy engine")
    config = os.environ.get("XDG_CONFIG_HOME", os.path.join(os.environ["HOME"], ".config"))
    found = wait_for(lambda: glob.glob(os.path.join(config, "ibus", "bus", "*")), peers.STEP)
    expect(found, "ibus-daemon wrote no address file")
    return found[0]


def locale():
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return "ja_JP.UTF-8" if "ja_JP.utf8" in have else "C.UTF-8"


environment = {}


def kanaroll():
    return peers.Kanaroll(processes, program, work, env=environment)


def composing(app, row, item, romaji, shot=None):
    """Clicks a cell and types romaji, leaving it being composed; with
    `shot`, checks that the composition shows in the cell."""
    app.click_cell(row, item)
    app.type(romaji)
    time.sleep(0.3)
    if shot:
        path = app.screenshot(shot, shots)
        expect(peers.inked(path, app.cell_geometry(row, item)), "no preedit showed in the cell (%s)" % path)


def expect_cell(rows, row, item, text):
    expect(rows[row][item] == text, "row %d item %d holds %r, not %r" % (row, item, rows[row][item], text))


def menu_for_a_while(menu):
    with kanaroll() as app:
        composing(app, 0, DEBUT, "shigatsu", "composing-before-" + menu)
        app.key("alt+" + menu)
        time.sleep(0.3)
        app.key("Escape")
        app.key("Escape")
        time.sleep(0.2)
        app.type("ka")
        app.key("Return")
        app.click_cell(1, DEBUT)
        app.save()
        rows, _ = app.saved()
        expect_cell(rows, 0, DEBUT, "しがつか")


def save_from_the_menu():
    with kanaroll() as app:
        composing(app, 0, DEBUT, "shigatsu")
        before = os.stat(app.document).st_mtime_ns
        app.key("alt+f")
        time.sleep(0.3)
        app.key("s")
        expect(wait_for(lambda: os.stat(app.document).st_mtime_ns != before), "保存 wrote nothing")
        time.sleep(0.2)
        rows, _ = app.saved()
        expect_cell(rows, 0, DEBUT, "しがつ")
        # The input method does not go on with it, or commit it again.
        app.key("Return")
        app.type("ka")
        app.key("Return")
        app.save()
        rows, _ = app.saved()
        expect_cell(rows, 0, DEBUT, "しがつか")


def common_part_close_box():
    with kanaroll() as app:
        app.key("F3")
        expect(peers.shown_and_active(app.process.pid, "^共通部分$"), "F3 showed no 共通部分 dialog")
        app.type("shigatsu")  # into 配合, which has the keyboard
        time.sleep(0.3)
        app.screenshot("composing-common-part", shots)
        app.key("alt+F4")  # the close box, through the window manager
        expect(wait_for(lambda: not peers.windows_of(app.process.pid, "^共通部分$")), "the dialog stayed")
        app.save()
        _, common = app.saved()
        expect(common.startswith("しがつ\t"), "配合 holds %r" % common.split("\t")[0])


def window_close_box():
    with kanaroll() as app:
        composing(app, 0, DEBUT, "shigatsu")
        before = os.stat(app.document).st_mtime_ns
        app.key("alt+F4")
        question = peers.shown_and_active(app.process.pid, r"^確認\(Kanaroll\)$")
        expect(question, "closing asked nothing: the composition did not count as a change")
        app.key("Return")  # はい: save
        expect(wait_for(lambda: not app.alive()), "the program did not end")
        expect(os.stat(app.document).st_mtime_ns != before, "はい saved nothing")
        rows, _ = app.saved()
        expect_cell(rows, 0, DEBUT, "しがつ")


def latitude_with_the_input_method_on():
    with kanaroll() as app:
        app.key("ctrl+e")
        expect(peers.shown_and_active(app.process.pid, "^環境設定$"), "Ctrl+E showed no 環境設定")
        app.key("Tab")  # from the page's tab into the field, its text selected
        app.type("25")
        app.key("Return")
        expect(wait_for(lambda: not peers.windows_of(app.process.pid, "^環境設定$")), "OK left the dialog up")
        stored = wait_for(lambda: '"LatitudePrice"=dword:' in app.preferences() and app.preferences())
        expect(stored and '"LatitudePrice"=dword:00000019' in stored,
               "LatitudePrice stored as %s" % [l for l in (stored or "").splitlines() if "Latitude" in l])


def counts_with_the_input_method_on():
    with kanaroll() as app:
        app.click_cell(0, ST)
        app.type("5")
        app.key("Tab")  # moves on at once: nothing is being composed
        app.type("6")
        time.sleep(0.2)
        app.key("Return")
        app.save()
        rows, _ = app.saved()
        expect_cell(rows, 0, ST, "5")
        expect(rows[0][DEBUT] != "", "Tab did not move to the debut cell")


def moves_while_composing():
    app = kanaroll()
    other = None
    try:
        composing(app, 0, DEBUT, "shigatsu")
        app.click_cell(1, DEBUT)  # a click on another cell
        composing(app, 2, DEBUT, "shigatsu")
        app.click_client(437 + 76, 376 + 12)  # the 共通部分入力・表示 button
        expect(peers.shown_and_active(app.process.pid, "^共通部分$"), "the button showed no dialog")
        app.key("Escape")
        expect(wait_for(lambda: not peers.windows_of(app.process.pid, "^共通部分$")), "the dialog stayed")
        app.activate()
        composing(app, 3, DEBUT, "shigatsu")
        # Another program takes the keyboard for a while.
        other = processes.start(["xmessage", "-name", "other", "-title", "other program", "other"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = wait_for(lambda: peers.window_titled("^other program$"))
        expect(window, "xmessage showed no window")
        peers.xdotool("windowactivate", "--sync", window[0], check=False)
        time.sleep(0.3)
        app.activate()
        time.sleep(0.3)
        app.type("ka")
        app.key("Return")
        composing(app, 4, DEBUT, "shigatsu")
        app.key("Tab")  # the input method takes Tab while composing
        app.key("Return")
        app.save()
        rows, _ = app.saved()
        expect_cell(rows, 0, DEBUT, "しがつ")
        expect_cell(rows, 2, DEBUT, "しがつ")
        expect_cell(rows, 3, DEBUT, "しがつか")
        expect(rows[4][DEBUT].startswith("しがつ") or rows[4][FIRST_SP].startswith("しがつ"),
               "Tab lost the composition: %r %r" % (rows[4][DEBUT], rows[4][FIRST_SP]))
    finally:
        if other:
            processes.end(other)
        app.quit()


def main():
    checks = peers.Checks()
    processes.start(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    try:
        address = start_input_method()
        environment.update({"QT_IM_MODULE": "ibus", "IBUS_ADDRESS_FILE": address, "LANG": locale(),
                            "LC_ALL": locale()})
        checks.run("a menu opened and closed while composing (Alt+F)", menu_for_a_while, "f")
        checks.run("a menu opened and closed while composing (Alt+E)", menu_for_a_while, "e")
        checks.run("保存 from the menu while composing", save_from_the_menu)
        checks.run("共通部分 closed by its close box while composing", common_part_close_box)
        checks.run("the window's close box while composing", window_close_box)
        checks.run("万落ちまで typed with the input method on", latitude_with_the_input_method_on)
        checks.run("a grazing count typed with the input method on", counts_with_the_input_method_on)
        checks.run("a click, a button, another window and Tab while composing", moves_while_composing)
    except CheckFailed as failure:
        checks.failures.append(str(failure))
        print("FAIL: %s" % failure, flush=True)
    finally:
        processes.end_all()
    checks.finish()


main()
