#!/usr/bin/python3
"""Reads the real Kanaroll window through AT-SPI, the way a screen reader does.

Usage: read_sheet.py KANAROLL

Runs inside a D-Bus session on an X display (see run.sh). Starts the program
with accessibility on, reads the sheet's table, activates the window, then
presses keys as a player would and checks what a reader is told:
- each cell is named after its letter and column and offers its text;
- Tab into, within and out of the grid, and Ctrl+Z, move the focus to the
  cell the editor stands on;
- the editor is in the tree, as the one child of its cell;
- typing into a cell changes the text the cell offers, and says so.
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
    """What was said to have the focus, oldest first: a cell by its name, the
    editor as "editor on" the name of its parent, anything else by role and
    name."""
    names = []
    for entry in filter(focused, heard):
        if is_cell(entry["source"]):
            names.append(entry["name"])
        elif entry["role"] == "text":
            try:
                parent = entry["source"].get_parent()
                names.append("editor on " + (parent.get_name() if parent else "<no parent>"))
            except GLib.Error:
                names.append("editor, gone")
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
        return
    if not wait_for(lambda: expect in focus_heard()):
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
                 "object:text-changed:delete", "focus:"):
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
    editor = next((e["source"] for e in filter(focused, heard)
                   if e["role"] == "text" and not is_cell(e["source"])), None)
    if editor is not None:
        parent = editor.get_parent()
        print("editor: %s, child %d of %s" % (describe(editor), editor.get_index_in_parent(), describe(parent)))
        if editor.get_index_in_parent() < 0 or parent is None or \
                parent.get_child_at_index(editor.get_index_in_parent()) != editor:
            fail("the editor is not listed by its parent %s (index %d)"
                 % (describe(parent), editor.get_index_in_parent()))

    heard.clear()
    xdotool("type", "--delay", "100", "120")
    cell = table.get_child_at_index(0)
    if not wait_for(lambda: text_of(cell) == "120"):
        fail("after typing 120 the cell ア 価格 offers %r" % text_of(cell))
    told = [e["data"] for e in heard if e["type"] == "object:text-changed:insert" and e["source"] == cell]
    print("typing 120: the cell told %r" % told, flush=True)
    if not told or told[-1] != "120":
        fail("typing 120 was not told as the text of the cell ア 価格 (heard %r)"
             % [(e["type"], e["name"], e["data"]) for e in heard])

    press("Tab", "ア 放牧耐え回数")
    press("Tab", "ア デビューOK週")
    press("ctrl+z", "ア 価格")
    if not wait_for(lambda: text_of(cell) == ""):
        fail("after Ctrl+Z the cell ア 価格 offers %r" % text_of(cell))
    press("shift+Tab", "push button マクロ互換モード")

    if failures:
        print("%d problem(s) a screen reader would have" % len(failures))
        return 1
    print("a screen reader hears the sheet")
    return 0


if __name__ == "__main__":
    sys.exit(main())
