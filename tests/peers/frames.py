#!/usr/bin/python3
"""The windows' frames under a real window manager (openbox), on a display
and a D-Bus session of the check's own (run by run.sh): what each fixed
window asks its title bar for (_MOTIF_WM_HINTS) and what the window manager
then allows it (_NET_WM_ALLOWED_ACTIONS). No window may be maximised or
resized; only the main window may be minimised, as on Windows. A
screenshot of each window is kept in SCREENSHOT_FOLDER, to look at.

(openbox draws every fixed-size window's title bar alike, whatever it is
asked for: it lets no hint take a button away, so a dialog keeps its
minimise button, and it keeps a maximise button, which does nothing, in
its place beside a minimise button. The hints and the allowed actions are
what a window manager that follows them acts on.)

Usage: frames.py KANAROLL SCREENSHOT_FOLDER
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peers  # noqa: E402
from peers import expect, wait_for  # noqa: E402

program = os.path.abspath(sys.argv[1])
shots = sys.argv[2]
os.makedirs(shots, exist_ok=True)
processes = peers.Processes()
work = tempfile.mkdtemp()

# _MOTIF_WM_HINTS: flags, functions, decorations, ...
FUNCTION_RESIZE, FUNCTION_MINIMIZE, FUNCTION_MAXIMIZE = 0x2, 0x8, 0x10
DECORATION_MINIMIZE, DECORATION_MAXIMIZE = 0x20, 0x40


def property_of(window, name):
    result = subprocess.run(["xprop", "-id", window, name], capture_output=True, text=True, timeout=peers.STEP)
    return result.stdout.strip()


def motif_hints(window):
    text = property_of(window, "_MOTIF_WM_HINTS")
    expect("=" in text, "window %s has no _MOTIF_WM_HINTS" % window)
    return [int(v, 16) for v in text.split("=", 1)[1].split(",")]


def check_frame(name, window, minimise):
    flags, functions, decorations = motif_hints(window)[:3]
    allowed = wait_for(lambda: property_of(window, "_NET_WM_ALLOWED_ACTIONS").partition("=")[2])
    print("%-22s _MOTIF_WM_HINTS functions 0x%x decorations 0x%x; allowed:%s"
          % (name, functions, decorations, allowed), flush=True)
    expect(flags & 0x1 and not functions & FUNCTION_MAXIMIZE, "%s asks to be maximised" % name)
    expect(not decorations & DECORATION_MAXIMIZE, "%s asks for a maximise button" % name)
    expect(bool(functions & FUNCTION_MINIMIZE) == minimise and bool(decorations & DECORATION_MINIMIZE) == minimise,
           "%s %s a minimise button" % (name, "lacks" if minimise else "asks for"))
    for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"):
        expect(action not in allowed, "the window manager allows %s %s" % (name, action))
    subprocess.run(["import", "-window", window, "-frame", os.path.join(shots, "frame-%s.png" % name)],
                   timeout=peers.STEP, check=False, capture_output=True)


def main():
    checks = peers.Checks()
    processes.start(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    try:
        app = peers.Kanaroll(processes, program, work)
        pid = app.process.pid

        def dialog(name, title, keys):
            def check():
                app.activate()
                app.key(*keys)
                window = peers.shown_and_active(pid, title)
                expect(window, "%s did not show" % name)
                check_frame(name, window, minimise=False)
                app.key("Escape")
                expect(wait_for(lambda: not peers.windows_of(pid, title)), "%s did not close" % title)
            return check

        checks.run("main window", lambda: check_frame("main", app.window, minimise=True))
        checks.run("共通部分", dialog("common-part", "^共通部分$", ["F3"]))
        checks.run("環境設定", dialog("settings", "^環境設定$", ["ctrl+e"]))
        checks.run("バージョン情報", dialog("version", "^バージョン情報$", ["alt+h", "a"]))
        checks.run("input box", dialog("input-box", "^ア\u3000価格$", ["F9"]))
    finally:
        processes.end_all()
    checks.finish()


main()
