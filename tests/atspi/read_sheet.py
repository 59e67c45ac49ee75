#!/usr/bin/python3
"""Reads the real Kanaroll window through AT-SPI, the way a screen reader does.

Usage: read_sheet.py KANAROLL

Runs inside a D-Bus session on an X display (see run.sh). Starts the program
with accessibility on, reads the sheet's table, activates the window, then
presses keys as a player would and checks what a reader is told:
- each cell is named after its letter and column and offers its text;
- Tab into, within and out of the grid, the arrow keys, and Ctrl+Z, move
  the focus to the cell the editor stands on, and nothing but cells and
  buttons ever has the focus (the editor has no object of its own);
- typing into a cell changes the text the cell offers, and says so, one
  character after the other, with the caret after each;
- the caret moved inside a cell is told on that cell.
Prints what it heard; exits 1 with the reasons when something is missing.
"""

import os
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

STEP_TIMEOUT = 10.0  # seconds to wait for any one thing to happen
START_TIMEOUT = 60.0  # the program's start on a busy machine

failures = []
heard = []
focus_log = []  # every focus heard after a key, in order


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(condition, timeout=STEP_TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump(0.05)
        value = condition()
        if value:
            return value
    return None


def text_of(accessible):
    """The text an object offers through its Text interface, or None."""
    try:
        if "Text" not in Atspi.Accessible.get_interfaces(accessible):
            return None
        return Atspi.Text.get_text(accessible, 0, -1)
    except GLib.Error:
        return None


def describe(accessible):
    if accessible is None:
        return "<nothing>"
    try:
        return "%s %r" % (accessible.get_role_name(), accessible.get_name())
    except GLib.Error as error:
        return "<gone: %s>" % error.message


def record(event):
    try:
        source = event.source
        entry = {
            "type": event.type,
            "detail1": event.detail1,
            "data": event.any_data if isinstance(event.any_data, str) else None,
            "source": source,
            "role": source.get_role_name(),
            "name": source.get_name(),
        }
    except GLib.Error:
        return
    heard.append(entry)


def is_cell(accessible):
    """Whether the object is one the table lists as its child."""
    try:
        parent = accessible.get_parent()
        if parent is None or parent.get_role_name() != "table":
            return False
        index = accessible.get_index_in_parent()
        return index >= 0 and parent.get_child_at_index(index) == accessible
    except GLib.Error:
        return False


def focused(entry):
    return entry["type"] == "object:state-changed:focused" and entry["detail1"] == 1


def focus_heard():
    """What was said to have the focus, oldest first: a cell by its name,
    anything else by role and name."""
    names = []
    for entry in filter(focused, heard):
        if is_cell(entry["source"]):
            names.append(entry["name"])
        else:
            names.append("%s %s" % (entry["role"], entry["name"]))
    return names


def find(accessible, role, name, depth=0):
    if accessible is None or depth > 8:
        return None
    try:
        if accessible.get_role_name() == role and accessible.get_name() == name:
            return accessible
        if role == "table" and accessible.get_role_name() == "table":
            return None
        for index in range(accessible.get_child_count()):
            found = find(accessible.get_child_at_index(index), role, name, depth + 1)
            if found:
                return found
    except GLib.Error:
        return None
    return None


def application_of(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        try:
            if application is not None and application.get_process_id() == pid:
                return application
        except GLib.Error:
            continue
    return None


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=STEP_TIMEOUT,
                   stdout=subprocess.PIPE)


def press(key, expect=None):
    """Presses a key and waits until the focus lands on `expect`."""
    heard.clear()
    xdotool("key", key)
    if expect is None:
        pump(0.5)
        focus_log.extend(focus_heard())
        return
    found = wait_for(lambda: expect in focus_heard())
    focus_log.extend(focus_heard())
    if not found:
        fail("after %s the reader heard the focus on %s, not on %r"
             % (key, focus_heard() or "nothing", expect))
    else:
        print("%s: focus on %s" % (key, ", ".join(focus_heard())), flush=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = sys.argv[1]
    Atspi.init()
    listener = Atspi.EventListener.new(record)
    for kind in ("object:state-changed:focused", "object:text-changed:insert",
                 "object:text-changed:delete", "object:text-caret-moved", "focus:"):
        listener.register(kind)

    home = tempfile.mkdtemp(prefix="kanaroll-atspi-")
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"), QT_QPA_PLATFORM="xcb",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=environment)
    try:
        return check(process)
    finally:
        process.terminate()
        try:
            process.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def check(process):
    application = wait_for(lambda: application_of(process.pid), START_TIMEOUT)
    if application is None:
        fail("the program did not appear on the accessibility bus within %d s" % START_TIMEOUT)
        return 1
    table = wait_for(lambda: find(application, "table", "結果"), START_TIMEOUT)
    if table is None:
        fail("no table named 結果 in the window")
        return 1

    # The table and its cells, as a reader finds them.
    rows, columns = Atspi.Table.get_n_rows(table), Atspi.Table.get_n_columns(table)
    print("table 結果: %d rows, %d columns, %d children" % (rows, columns, table.get_child_count()))
    if (rows, columns, table.get_child_count()) != (71, 4, 284):
        fail("the table has %d rows, %d columns and %d children, not 71, 4 and 284"
             % (rows, columns, table.get_child_count()))
    for index, name in ((0, "ア 価格"), (1, "ア 放牧耐え回数"), (283, "ヴ 初SPコメ週")):
        cell = table.get_child_at_index(index)
        print("cell %d: %s, text %r" % (index, describe(cell), text_of(cell)))
        if cell is None or cell.get_name() != name:
            fail("cell %d is %s, not %r" % (index, describe(cell), name))
        elif text_of(cell) != "":
            fail("cell %d offers no text (a reader cannot read its value): %r" % (index, text_of(cell)))
        elif cell.get_index_in_parent() != index:
            fail("cell %d says it is child %d" % (index, cell.get_index_in_parent()))

    # The window takes the focus from a click beside the grid, as a window
    # manager would give it; the copy button has it then.
    window_id = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(process.pid)],
                               check=True, timeout=START_TIMEOUT, stdout=subprocess.PIPE,
                               text=True).stdout.split()[0]
    frame = application.get_child_at_index(0)
    xdotool("mousemove", "--window", window_id, "615", "240")
    xdotool("click", "1")
    if not wait_for(lambda: frame.get_state_set().contains(Atspi.StateType.ACTIVE)):
        fail("the window did not become active")
        return 1

    # Into the grid, through it and back with undo.
    press("Tab")
    press("Tab")
    press("Tab", "ア 価格")

    heard.clear()
    xdotool("type", "--delay", "100", "120")
    cell = table.get_child_at_index(0)
    if not wait_for(lambda: text_of(cell) == "120"):
        fail("after typing 120 the cell ア 価格 offers %r" % text_of(cell))
    told = [(e["type"].split(":")[-1], e["detail1"], e["data"]) for e in heard
            if e["source"] == cell and e["type"] != "object:state-changed:focused"]
    print("typing 120: the cell told %r" % told, flush=True)
    wanted = [("insert", 0, "1"), ("text-caret-moved", 1, None), ("insert", 1, "2"),
              ("text-caret-moved", 2, None), ("insert", 2, "0"), ("text-caret-moved", 3, None)]
    if told != wanted:
        fail("typing 120 was not told as the characters typed into the cell ア 価格, each with the "
             "caret after it (heard %r)" % [(e["type"], e["name"], e["detail1"], e["data"]) for e in heard])

    heard.clear()
    xdotool("key", "Left")
    if not wait_for(lambda: any(e["type"] == "object:text-caret-moved" and e["source"] == cell
                                and e["detail1"] == 2 for e in heard)):
        fail("Left in ア 価格 told no caret at 2 on the cell (heard %r)"
             % [(e["type"], e["name"], e["detail1"]) for e in heard])

    press("Tab", "ア 放牧耐え回数")
    press("Down", "イ 放牧耐え回数")
    press("Up", "ア 放牧耐え回数")
    press("Tab", "ア デビューOK週")
    press("ctrl+z", "ア 価格")
    if not wait_for(lambda: text_of(cell) == ""):
        fail("after Ctrl+Z the cell ア 価格 offers %r" % text_of(cell))
    press("shift+Tab", "push button マクロ互換モード")
    strays = [name for name in focus_log if name.startswith("text")]
    if strays:
        fail("an object that is no cell had the focus: %r" % strays)

    if failures:
        print("%d problem(s) a screen reader would have" % len(failures))
        return 1
    print("a screen reader hears the sheet")
    return 0


if __name__ == "__main__":
    sys.exit(main())
