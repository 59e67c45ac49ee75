#!/usr/bin/python3
"""Kanaroll as a blind player hears it: Orca itself, with a speech server
that does not exist, so that it speaks nothing and writes every utterance
into its debug log ("SPEECH OUTPUT: '...'"), on a display, a D-Bus session
and an accessibility bus of the check's own (run by run.sh).

The check has two parts, each with a Kanaroll of its own:
- the sheet: a cell's value heard whole on arrival and with Where Am I, a
  move that tells the new cell and nothing else, the caret heard as it
  moves in a cell, a typed price that comes near the best, a highlighted
  price on arrival, the averages read by Orca's status-bar command, undo
  and redo, the arrow keys; and no accessibility warning on the program's
  error output. Each step is judged by what Orca said.
- the dialogs: the common part's and the input box's values heard whole,
  the weight heard with its unit, 環境設定's highlight colour and what
  checking 価格入力済みの文字の項目 does to 入力済みの項目, every line of the
  version dialog and its two links taken by Tab and followed by Enter and
  Space, the help window read by the arrows, its links followed by Tab and
  Enter, and Esc closing it. Each step is judged by what Orca said.

Usage: orca.py KANAROLL [--report] [--part sheet|dialogs]
With --report it prints what Orca said for each step and fails nothing;
--part runs one part alone. KANAROLL_ORCA_LOG=FILE keeps Orca's whole log.
"""

import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peers  # noqa: E402
from peers import DEBUT, PRICE, CheckFailed, expect, wait_for  # noqa: E402

arguments = sys.argv[1:]
report = "--report" in arguments
arguments = [a for a in arguments if a != "--report"]
part = None
if "--part" in arguments:
    at = arguments.index("--part")
    part = arguments[at + 1]
    del arguments[at:at + 2]
program = os.path.abspath(arguments[0])
processes = peers.Processes()
work = tempfile.mkdtemp()
# The utterances of the log; one may run over several lines, which Orca
# indents.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: ?\{[^\n]*)?$", re.S | re.M)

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
        # Orca writes its log through Python's buffered files, which hand it
        # on in blocks of kilobytes, long after the step that made it; a
        # terminal gets it line by line. So the log goes to a terminal of the
        # check's own, read here as it comes.
        self.text = ""
        self.lock = threading.Lock()
        # The check keeps the terminal's other end open too, so that reading
        # never finds it closed while Orca has not opened it yet.
        self.terminal, self.follower = os.openpty()
        tty.setraw(self.follower)
        log = os.ttyname(self.follower)
        threading.Thread(target=self.follow, daemon=True).start()
        env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"])
        self.process = processes.start(["orca", "-u", prefs, "--debug-file=" + log], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = wait_for(lambda: "registering listener for: window:deactivate" in self.log(), peers.START, 0.2)
        expect(started, "Orca did not start: %s" % self.log()[-2000:])
        self.mark = len(self.log())

    def follow(self):
        while True:
            try:
                data = os.read(self.terminal, 65536)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.text += data.decode("utf-8", errors="replace")

    def log(self):
        with self.lock:
            return self.text

    def spoken_since(self, mark):
        text = self.log()[mark:]
        # Up to the last whole line: the rest is still being written.
        text = text[:text.rfind("\n") + 1]
        return [re.sub(r"\n {18}", "\n", m.group(1)) for m in SPOKEN.finditer(text)]

    def step(self, action, settle=2.0):
        """Runs `action` and returns what Orca said about it, once it has
        been quiet for a moment."""
        self.mark = len(self.log())
        action()
        heard, quiet = [], 0.0
        end = time.monotonic() + peers.STEP
        while time.monotonic() < end and quiet < settle:
            time.sleep(0.1)
            now = self.spoken_since(self.mark)
            quiet = quiet + 0.1 if now == heard else 0.0
            heard = now
        return heard


def document(rows, common=b""):
    return peers.HEADER + b"".join(("\t".join(r) + "\n").encode("cp932") for r in rows) + common


def empty_rows():
    return [["", "", "", ""] for _ in range(71)]


def say(name, heard, failure=None):
    print("%-44s %s" % (name, " | ".join(heard) if heard else "(nothing)"), flush=True)
    if failure:
        print("%-44s %s: %s" % ("", "would fail" if report else "FAIL", failure), flush=True)


def run_steps(orca, title, steps):
    """Runs (name, action, check) steps under Orca, printing what it said at
    each; returns the failures."""
    print("-- %s --" % title, flush=True)
    failures = []
    for name, action, check in steps:
        heard = orca.step(action)
        failure = check(heard)
        say(name, heard, failure)
        if failure:
            failures.append("%s: %s" % (name.strip(), failure))
    return failures


# --- the sheet ---------------------------------------------------------------
# Each step is judged by a check that returns what is wrong, or None.


def said(*utterances):
    """Each of these is one whole utterance Orca made."""
    def check(heard):
        missing = [u for u in utterances if u not in heard]
        return "never said %s" % ", ".join(repr(u) for u in missing) if missing else None
    return check


def never(*texts):
    """None of these is heard, in any utterance."""
    def check(heard):
        found = [t for t in texts if any(t in u for u in heard)]
        return "heard %s" % ", ".join(repr(t) for t in found) if found else None
    return check


def no_warnings(log):
    """The program's error output has no warning of Qt's accessibility."""
    def check(_heard):
        with open(log, encoding="utf-8", errors="replace") as f:
            warnings = sorted({line.strip() for line in f if "qt.accessibility" in line or "ValueChanged" in line})
        return "the program warned: %s" % " / ".join(warnings) if warnings else None
    return check


def sheet_part(orca):
    rows = empty_rows()
    rows[0][PRICE] = "120"
    rows[1][PRICE] = "1234"
    rows[2][PRICE] = "12"
    rows[3][DEBUT] = "3月1週"
    app = peers.Kanaroll(processes, program, work, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"},
                         content=document(rows))
    time.sleep(1.5)
    key = app.key

    def click(row, item):
        return lambda: app.click_cell(row, item)

    # The first-start settings highlight prices within 10 of the best: イ's
    # 1234 at first, ア's 9999 once it is typed.
    steps = [
        ("Tab Tab Tab into ア 価格 (120)", lambda: key("Tab", "Tab", "Tab"),
         both(contains("ア 価格 text"), whole("120"))),
        ("Tab out of it to ア 放牧耐え回数", lambda: key("Tab"),
         both(contains("ア 放牧耐え回数 text"), never("deleted", "120"))),
        ("Shift+Tab back to ア 価格", lambda: key("shift+Tab"),
         both(contains("ア 価格 text"), whole("120"), never("deleted", "放牧耐え回数"))),
        ("End", lambda: key("End"), never("deleted")),
        ("Left", lambda: key("Left"), said("0")),
        ("Left", lambda: key("Left"), said("2")),
        ("Home", lambda: key("Home"), said("1")),
        ("Tab Tab Tab Tab to イ 価格 (1234)", lambda: key("Tab", "Tab", "Tab", "Tab"),
         both(contains("イ 価格 text", "最高値付近"), whole("1234"))),
        ("click ウ 価格 (12)", click(2, PRICE), whole("12")),
        ("click エ デビューOK週 (3月1週)", click(3, DEBUT), contains("3月1週")),
        ("click ア 価格, type 9999 (highlighted)", lambda: (app.click_cell(0, PRICE), key("ctrl+a"),
                                                           app.type("9999")),
         contains("最高値付近")),
        ("Orca's Where Am I (KP_Enter)", lambda: key("KP_Enter"),
         both(contains("ア 価格", "最高値付近"), whole("9999"))),
        ("Orca's status bar (Insert+KP_Enter twice)", lambda: key("Insert+KP_Enter", "Insert+KP_Enter"),
         contains("平均価格 3748、平均放牧耐え回数 なし", "statusbar")),
        ("Down to イ 価格 (no longer highlighted)", lambda: key("Down"),
         both(contains("イ 価格 text"), whole("1234"), never("最高値付近", "deleted"))),
        ("Ctrl+Z", lambda: key("ctrl+z"), both(contains("元に戻しました。ア 価格 120"), whole("120"))),
        ("Ctrl+Y", lambda: key("ctrl+y"), contains("やり直しました。ア 価格 9999 最高値付近")),
        ("Down (from ア 価格)", lambda: key("Down"), both(contains("イ 価格 text"), whole("1234"))),
        ("Up", lambda: key("Up"), both(contains("ア 価格 text"), whole("9999"), never("deleted"))),
        ("Right (all selected)", lambda: key("Right"), both(contains("ア 放牧耐え回数 text"), never("deleted"))),
        ("Left", lambda: key("Left"), both(contains("ア 価格 text"), whole("9999"))),
        ("Ctrl+End", lambda: key("ctrl+End"), contains("ヴ 初SPコメ週 text")),
        ("Ctrl+Home", lambda: key("ctrl+Home"), both(contains("ア 価格 text"), whole("9999"))),
        ("(the program's error output)", lambda: None, no_warnings(app.log.name)),
    ]
    failures = run_steps(orca, "the sheet", steps)
    processes.end(app.process)
    return failures


# --- the dialogs -------------------------------------------------------------
# Each step is judged by a check that returns what is wrong, or None.

def plain(utterance):
    """An utterance with Orca's way of saying a run of one character ("4 9
    characters" for 9999) written out again."""
    return re.sub(r"(?:^| )(\d+) (\S) characters",
                  lambda m: m.group(2) * int(m.group(1)), utterance).strip()


def whole(value):
    """The value is heard, and no shorter start of it (Orca built the line
    one character short when a field gave it no whole run of text)."""
    def check(heard):
        said = [plain(u) for u in heard]
        numbers = [n for u in said for n in re.findall(r"\d+", u)]
        cut = [n for n in numbers if n != value and value.startswith(n)]
        if cut:
            return "heard %s for %s" % (" and ".join(cut), value)
        if value not in numbers:
            return "never heard %s" % value
        return None
    return check


def contains(*texts):
    """Each text is heard, in some utterance."""
    def check(heard):
        missing = [t for t in texts if not any(t in u for u in heard)]
        return "never heard %s" % ", ".join(repr(t) for t in missing) if missing else None
    return check


def both(*checks):
    def check(heard):
        for c in checks:
            failure = c(heard)
            if failure:
                return failure
        return None
    return check


def a_line_of(page):
    """A line of the page is heard (not its title alone)."""
    text = re.sub(r"\s+", "", re.sub(r"<[^>]*>", "", page))

    def check(heard):
        lines = [re.sub(r"\s+", "", u) for u in heard]
        return None if any(len(u) >= 10 and u in text for u in lines) else "heard no line of the page"
    return check


def opened(record, target):
    """The link opener was handed `target` (the desktop's opener, a stand-in
    here, writes what it is given into `record`)."""
    def check(_heard):
        def handed():
            try:
                with open(record) as f:
                    return target in f.read().split()
            except FileNotFoundError:
                return False
        return None if wait_for(handed, 3.0) else "%s was not opened" % target
    return check


def dialogs_part(orca):
    rows = empty_rows()
    rows[0][PRICE] = "9999"
    # Latitude 10, highlight colour red (0x00BBGGRR), every item asked by the
    # guided entry.
    preferences = """REGEDIT4

[HKEY_CURRENT_USER\\software\\Hx\\KR\\highlight]
"LatitudePrice"=dword:0000000a
"Color"=dword:000000ff

[HKEY_CURRENT_USER\\software\\Hx\\KR\\Macro\\Skip]
"Price"=dword:00000000
"ST"=dword:00000000
"Debut"=dword:00000000
"FirstSP"=dword:00000000
"Done"=dword:00000000
"KakakuDone"=dword:00000000
"""
    # The desktop's link opener, standing in: it notes what it is asked to
    # open.
    tools = os.path.join(work, "opener")
    os.makedirs(tools)
    record = os.path.join(work, "opened.txt")
    for tool in ("xdg-open", "xdg-email"):
        path = os.path.join(tools, tool)
        with open(path, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' % record)
        os.chmod(path, 0o755)
    app = peers.Kanaroll(processes, program, work, preferences=preferences,
                         content=document(rows, "123\t60\tメモ".encode("cp932")),
                         env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                              "PATH": tools + os.pathsep + os.environ["PATH"]})
    time.sleep(1.5)
    key = app.key
    home = "https://kanaroll.example.com/"
    mail = "kanaroll@example.com"
    # The help page beside the program, its first link and the heading it
    # leads to.
    with open(os.path.splitext(program)[0] + ".html", encoding="utf-8") as f:
        page = f.read()
    target, link = re.search(r'<a href="#([^"]+)">([^<]+)</a>', page).groups()
    heading = re.search(r'<a name="%s"></a>([^<]+)' % re.escape(target), page).group(1)
    steps = [
        ("共通部分 (F3): 配合 123", lambda: key("F3"), both(contains("共通部分", "配合"), whole("123"))),
        ("  Tab: だいたいの馬体重 60 Kg", lambda: key("Tab"), both(contains("だいたいの馬体重", "Kg"), whole("60"))),
        ("  Escape", lambda: key("Escape"), contains("Kanaroll")),
        ("マクロ互換モード (F9): ア 価格 9999", lambda: key("F9"), both(contains("アの価格を入力して下さい"),
                                                                  whole("9999"))),
        ("  Escape", lambda: key("Escape"), contains("Kanaroll")),
        ("環境設定 (Ctrl+E)", lambda: key("ctrl+e"), contains("環境設定")),
        ("  Tab: 万落ちまで 10", lambda: key("Tab"), both(contains("万落ちまで"), whole("10"))),
        ("  Tab: 変更 names the colour (red)", lambda: key("Tab"), contains("変更", "赤")),
        ("  Ctrl+Tab: マクロ互換モード page", lambda: key("ctrl+Tab"), contains("入力をとばす項目")),
        ("  Tab x5: 価格入力済みの文字の項目", lambda: key("Tab", "Tab", "Tab", "Tab", "Tab"),
         contains("価格入力済みの文字の項目")),
        ("  Space: checks 入力済みの項目 with it", lambda: key("space"), contains("入力済みの項目もチェックされました")),
        ("  Space: 入力済みの項目 free again", lambda: key("space"), contains("入力済みの項目を変更できるようになりました")),
        ("  Escape", lambda: key("Escape"), contains("Kanaroll")),
        ("バージョン情報 (Alt+H, A): every line", lambda: key("alt+h", "a"),
         contains("バージョン情報", "DSPS用名前替え支援ツール", "Kanaroll Ver1.07", "Copyright (C) Kanaroll developers")),
        ("  Tab: the home page link", lambda: key("Tab"), contains(home, "link")),
        ("  Enter: opens it", lambda: key("Return"), opened(record, home + "index.html")),
        ("  Tab: the mail link", lambda: key("Tab"), contains(mail, "link")),
        ("  Space: opens it", lambda: key("space"), opened(record, "mailto:" + mail)),
        ("  Escape", lambda: key("Escape"), contains("Kanaroll")),
        ("ヘルプ (F1)", lambda: key("F1"), contains("Kanaroll ヘルプ")),
        ("  Down: the next line", lambda: key("Down"), a_line_of(page)),
        ("  Tab: the first link", lambda: key("Tab"), contains(link, "selected")),
        ("  Enter: to where it leads", lambda: key("Return"), contains(heading, "selected")),
        ("  Escape: closes the window", lambda: key("Escape"), contains("Kanaroll  doc.kr")),
    ]
    failures = run_steps(orca, "the dialogs", steps)
    processes.end(app.process)
    return failures


def main():
    checks = peers.Checks()
    processes.start(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    try:
        orca = Orca()
        if part in (None, "sheet"):
            checks.failures += sheet_part(orca)
        if part in (None, "dialogs"):
            checks.failures += dialogs_part(orca)
    except CheckFailed as failure:
        checks.failures.append(str(failure))
        print("FAIL: %s" % failure, flush=True)
    finally:
        processes.end_all()
        # Orca's whole log, for a closer look: KANAROLL_ORCA_LOG=FILE.
        if os.environ.get("KANAROLL_ORCA_LOG") and "orca" in locals():
            with open(os.environ["KANAROLL_ORCA_LOG"], "w") as f:
                f.write(orca.log())
    if not report:
        checks.finish()


main()
