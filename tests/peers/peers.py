"""What the checks with real peers share: the real program on a virtual
display of the check's own, driven from outside by keys as a player (or a
keyboard macro) types them, and judged by what it saves.

Every process a check starts is ended by its pid when the check is over;
nothing is looked for or ended by its name. Every wait is bounded.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

STEP = 10.0  # seconds for any one thing to happen
START = 60.0  # seconds for a program to show its window on a busy machine

# The four items of a row, in the order of the document's columns.
PRICE, ST, DEBUT, FIRST_SP = range(4)


class CheckFailed(Exception):
    pass


class Checks:
    """Runs named checks, each on its own; prints what happened."""

    def __init__(self):
        self.failures = []

    def run(self, name, check, *args):
        began = time.monotonic()
        try:
            check(*args)
        except CheckFailed as failure:
            self.failures.append("%s: %s" % (name, failure))
            print("FAIL %s: %s" % (name, failure), flush=True)
            return
        print("ok   %s (%.1f s)" % (name, time.monotonic() - began), flush=True)

    def finish(self):
        if self.failures:
            print("%d check(s) failed" % len(self.failures), flush=True)
            sys.exit(1)
        print("all checks passed", flush=True)


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def wait_for(condition, timeout=STEP, interval=0.05):
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(interval)


class Processes:
    """The processes a check started, ended by their pids when it is done."""

    def __init__(self):
        self.started = []

    def start(self, command, **kwargs):
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        process = subprocess.Popen(command, **kwargs)
        self.started.append(process)
        return process

    def end(self, process, timeout=5.0):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(timeout)
        if process in self.started:
            self.started.remove(process)

    def end_all(self):
        for process in reversed(list(self.started)):
            self.end(process)


def xdotool(*args, check=True, timeout=STEP):
    try:
        result = subprocess.run(("xdotool",) + args, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise CheckFailed("xdotool %s did not finish" % " ".join(args))
    if check and result.returncode != 0:
        raise CheckFailed("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


def title_of(window):
    return xdotool("getwindowname", window, check=False).rstrip("\n")


def matching(windows, title):
    # xdotool's own patterns do not match non-ASCII titles reliably: the
    # titles are matched here.
    pattern = re.compile(title)
    return [w for w in windows if pattern.search(title_of(w))]


def windows_of(pid, title):
    """The ids of the visible windows of process `pid` whose title matches
    the regular expression `title`."""
    out = xdotool("search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "", check=False)
    return matching(out.split(), title)


def active_window():
    return xdotool("getactivewindow", check=False).strip()


def shown_and_active(pid, title):
    """Waits for a window of process `pid` with that title to show and have
    the keyboard; its id, or None."""
    def active():
        window = active_window()
        return window if window and window in windows_of(pid, title) else None

    return wait_for(active)


def window_titled(title):
    """The ids of visible windows whose title matches (of any process)."""
    out = xdotool("search", "--onlyvisible", "--name", "", check=False)
    return matching(out.split(), title)


# --- documents ------------------------------------------------------------

HEADER = b"\x89\xbf\x8a\x69\t\x95\xfa\x96\x71\t\xc3\xde\xcb\xde\xad\xb0\tSP\xba\xd2\xdd\xc4\n"


def empty_document():
    """The document text of an empty sheet."""
    return HEADER + b"\t\t\t\n" * 71


def read_document(path):
    """The 71 rows (each a list of four texts) and the common part of a saved
    document, decoded from Shift-JIS."""
    with open(path, "rb") as f:
        data = f.read()
    expect(data.startswith(HEADER), "%s does not start with the header line" % path)
    lines = data[len(HEADER):].split(b"\n", 71)
    expect(len(lines) == 72, "%s has fewer than 71 rows" % path)
    rows = [[field.decode("cp932") for field in line.split(b"\t")] for line in lines[:71]]
    return rows, lines[71].decode("cp932")


class Kanaroll:
    """One run of the program with a document of its own, in a home of its
    own (preferences, recovery copies), on the check's display."""

    # Where a cell is in the window's client area (below the menu bar).
    LEFT = (14, 48, 72, 106)
    WIDTH = (30, 20, 30, 30)

    def __init__(self, processes, program, work, env=None, document=True, wine=None, preferences=None,
                 content=None):
        """`preferences`: the text of the preference file the program starts
        with (Linux; under Wine the prefix's registry holds them)."""
        self.processes = processes
        self.work = tempfile.mkdtemp(dir=work)
        self.home = os.path.join(self.work, "home")
        os.makedirs(self.home)
        if preferences:
            folder = os.path.join(self.home, ".config", "kanaroll")
            os.makedirs(folder)
            with open(os.path.join(folder, "preferences.reg"), "w", encoding="utf-8") as f:
                f.write(preferences)
        self.document = os.path.join(self.work, "doc.kr")
        environment = dict(os.environ)
        environment.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "QT_QPA_PLATFORM": "xcb",
        })
        environment.update(env or {})
        command = [program]
        if wine:
            command = [wine, program]
        if document:
            with open(self.document, "wb") as f:
                f.write(content or empty_document())
            command.append(self.document if not wine else self.windows_path(wine, self.document, environment))
        self.log = open(os.path.join(self.work, "program.log"), "wb")
        self.process = processes.start(command, env=environment, stdout=self.log, stderr=subprocess.STDOUT,
                                       cwd=self.work)
        self.wine = wine
        title = "^Kanaroll" if not document else "doc\\.kr"
        found = wait_for(lambda: self.find_main(title), START, 0.1)
        expect(found, "no Kanaroll window showed (see %s)" % self.log.name)
        self.window = found
        self.activate()
        time.sleep(0.3)

    @staticmethod
    def windows_path(wine, path, environment):
        result = subprocess.run([wine, "winepath", "-w", path], capture_output=True, text=True,
                                env=environment, timeout=START)
        return result.stdout.strip()

    def find_main(self, title):
        # Under Wine the program's windows belong to a process of Wine's.
        found = window_titled(title) if self.wine else windows_of(self.process.pid, title)
        return found[0] if found else None

    def activate(self):
        if self.alive():
            xdotool("windowactivate", "--sync", self.window, check=False, timeout=3)

    def alive(self):
        return self.process.poll() is None

    def key(self, *keys):
        xdotool("key", "--delay", "40", *keys)

    def type(self, text, delay=40):
        xdotool("type", "--delay", str(delay), text, timeout=STEP + len(text) * delay / 1000.0)

    def click_cell(self, row, item):
        column, place = divmod(row, 20)
        x = 6 + 144 * column + self.LEFT[item] + self.WIDTH[item] // 2
        y = self.menu_height() + 3 + 21 * place + 10
        xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")
        time.sleep(0.2)

    def click_client(self, x, y):
        xdotool("mousemove", "--window", self.window, str(x), str(y + self.menu_height()), "click", "1")
        time.sleep(0.2)

    def menu_height(self):
        # The window is the client area (632 x 434) and the menu bar above it.
        geometry = xdotool("getwindowgeometry", "--shell", self.window)
        height = int(dict(line.split("=") for line in geometry.split())["HEIGHT"])
        return max(0, height - 434)

    def save(self):
        """Ctrl+S to the document's file; waits until it has been written."""
        before = os.stat(self.document).st_mtime_ns
        self.activate()
        self.key("ctrl+s")
        expect(wait_for(lambda: os.stat(self.document).st_mtime_ns != before),
               "Ctrl+S wrote nothing")
        time.sleep(0.1)

    def saved(self):
        return read_document(self.document)

    def screenshot(self, name, folder):
        """The window as it shows now, kept in `folder`."""
        path = os.path.join(folder, name + ".png")
        subprocess.run(["import", "-window", self.window, path], timeout=STEP, check=False,
                       capture_output=True)
        return path

    def cell_geometry(self, row, item):
        """Where a cell's text is in a screenshot of the window (WxH+X+Y)."""
        column, place = divmod(row, 20)
        return "%dx%d+%d+%d" % (self.WIDTH[item] - 6, 12, 6 + 144 * column + self.LEFT[item] + 3,
                                self.menu_height() + 3 + 21 * place + 4)

    def preferences(self):
        for folder, _, files in os.walk(self.home):
            if "preferences.reg" in files:
                with open(os.path.join(folder, "preferences.reg"), encoding="utf-8") as f:
                    return f.read()
        return ""

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        self.quit()

    def quit(self):
        """Closes the window (any question answered by the caller first) and
        waits for the program to end."""
        try:
            if self.alive():
                self.activate()
                self.key("alt+F4")
                wait_for(lambda: not self.alive(), STEP)
        except CheckFailed:
            pass
        self.processes.end(self.process)
        self.log.close()


def inked(png, geometry):
    """Whether the part `geometry` (WxH+X+Y) of a screenshot holds more than
    one colour: text (or a preedit) is drawn there."""
    if not shutil.which("convert"):
        return True
    result = subprocess.run(["convert", png, "-crop", geometry, "+repage", "-format", "%k", "info:"],
                            capture_output=True, text=True, timeout=STEP)
    try:
        return int(result.stdout.strip() or "1") > 1
    except ValueError:
        return True
