#!/usr/bin/python3
"""Kanaroll as a blind player hears it: Orca itself, with a speech server
that does not exist, so that it speaks nothing and writes every utterance
into its debug log ("SPEECH OUTPUT: '...'"), on a display, a D-Bus session
and an accessibility bus of the check's own (run by run.sh).

Usage: orca.py KANAROLL [--report]
With --report it prints what Orca said for each step and checks nothing.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peers  # noqa: E402
from peers import DEBUT, PRICE, ST, CheckFailed, expect, wait_for  # noqa: E402

arguments = sys.argv[1:]
report = "--report" in arguments
arguments = [a for a in arguments if a != "--report"]
program = os.path.abspath(arguments[0])
processes = peers.Processes()
work = tempfile.mkdtemp()
log_path = os.path.join(work, "orca.log")
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: ?\{|$)")

SETTINGS = """{
    "general": {
        "speechServerFactory": "kanaroll-no-speech-server",
        "enableSpeech": true,
        "enableBraille": false,
        "enableSound": false,
        "enableEchoByCharacter": false,
        "enableKeyEcho": false
    },
    "keybindings": {},
    "pronunciations": {},
    "profiles": {
        "default": {
            "profile": ["Default", "default"],
            "speechServerFactory": "kanaroll-no-speech-server"
        }
    }
}
"""


class Orca:
    def __init__(self):
        prefs = os.path.join(work, "orca-prefs")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
            f.write(SETTINGS)
        processes.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        # Orca's launcher refuses to start while any other Orca of the same
        # user runs (a player's own among them), which it finds with pgrep:
        # this Orca, on its own display and bus, is told of none.
        tools = os.path.join(work, "bin")
        os.makedirs(tools)
        with open(os.path.join(tools, "pgrep"), "w") as f:
            f.write("#!/bin/sh\nexit 1\n")
        os.chmod(os.path.join(tools, "pgrep"), 0o755)
        env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"])
        self.process = processes.start(["orca", "-u", prefs, "--debug-file=" + log_path], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = wait_for(lambda: "registering listener for: window:deactivate" in "".join(self.lines()),
                           peers.START, 0.2)
        expect(started, "Orca did not start: %s" % "".join(self.lines()[-15:]))
        self.mark = len(self.lines())

    @staticmethod
    def lines():
        try:
            with open(log_path, encoding="utf-8", errors="replace") as f:
                return f.readlines()
        except FileNotFoundError:
            return []

    def spoken_since(self, mark):
        return [m.group(1) for line in self.lines()[mark:] for m in [SPOKEN.search(line)] if m]

    def step(self, action, settle=2.0):
        """Runs `action` and returns what Orca said about it, once it has
        been quiet for a moment."""
        self.mark = len(self.lines())
        action()
        heard, quiet = [], 0.0
        end = time.monotonic() + peers.STEP
        while time.monotonic() < end and quiet < settle:
            time.sleep(0.1)
            now = self.spoken_since(self.mark)
            quiet = quiet + 0.1 if now == heard else 0.0
            heard = now
        return heard


def fixture():
    rows = [["", "", "", ""] for _ in range(71)]
    rows[0][PRICE] = "120"
    rows[1][PRICE] = "1234"
    rows[2][PRICE] = "12"
    rows[3][DEBUT] = "3月1週"
    text = peers.HEADER + b"".join(("\t".join(r) + "\n").encode("cp932") for r in rows)
    return text


results = []


def say(name, heard):
    results.append((name, heard))
    print("%-40s %s" % (name, " | ".join(heard) if heard else "(nothing)"), flush=True)


def main():
    checks = peers.Checks()
    processes.start(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    try:
        orca = Orca()
        app = peers.Kanaroll(processes, program, work, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"},
                             content=fixture())
        time.sleep(1.5)
        key = app.key

        def click(row, item):
            return lambda: app.click_cell(row, item)

        steps = [
            ("Tab Tab Tab into ア 価格 (120)", lambda: key("Tab", "Tab", "Tab")),
            ("Tab out of it to ア 放牧耐え回数", lambda: key("Tab")),
            ("Shift+Tab back to ア 価格", lambda: key("shift+Tab")),
            ("End", lambda: key("End")),
            ("Left", lambda: key("Left")),
            ("Left", lambda: key("Left")),
            ("Home", lambda: key("Home")),
            ("Tab Tab Tab Tab to イ 価格 (1234)", lambda: key("Tab", "Tab", "Tab", "Tab")),
            ("click ウ 価格 (12)", click(2, PRICE)),
            ("click エ デビューOK週 (3月1週)", click(3, DEBUT)),
            ("click ア 価格, type 9999 (highlighted)", lambda: (app.click_cell(0, PRICE), key("ctrl+a"),
                                                           app.type("9999"))),
            ("Shift+Tab x4 to ... Tab: イ 価格 beside it", lambda: key("Tab", "Tab", "Tab", "Tab")),
            ("Ctrl+Z", lambda: key("ctrl+z")),
            ("Ctrl+Y", lambda: key("ctrl+y")),
            ("Up (from イ 価格)", lambda: key("Up")),
            ("Down", lambda: key("Down")),
            ("Ctrl+End", lambda: key("ctrl+End")),
            ("Ctrl+Home", lambda: key("ctrl+Home")),
            ("Orca's Where Am I (KP_Enter)", lambda: key("KP_Enter")),
        ]
        for name, action in steps:
            say(name, orca.step(action))
        # The averages, with flat review: what is there to hear of them?
        say("バージョン情報 (Alt+H, A)", orca.step(lambda: key("alt+h", "a"), settle=1.5))
        say("  Tab", orca.step(lambda: key("Tab")))
        say("  Tab", orca.step(lambda: key("Tab")))
        say("  Escape", orca.step(lambda: key("Escape")))
        say("F1 help", orca.step(lambda: key("F1"), settle=1.5))
        say("  Down", orca.step(lambda: key("Down")))
        say("  Tab", orca.step(lambda: key("Tab")))
        say("  Escape", orca.step(lambda: key("Escape")))
    except CheckFailed as failure:
        checks.failures.append(str(failure))
        print("FAIL: %s" % failure, flush=True)
    finally:
        processes.end_all()
    if not report:
        checks.finish()


main()
