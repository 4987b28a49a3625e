#!/usr/bin/python3
"""The editor at a desktop, as a person uses it, with real X key and mouse events.

Started by run-desktop-test.sh inside its own D-Bus session and X server with openbox. It starts
the demo program with a profile file, presses keys and clicks through XTEST (xdotool), drops a
file from a second X client (an XDND drag), reads the files the program writes, and takes a
picture of the menu and of each new window. The accessibility bus says where each control is
and what a box says; it is only read, no event is listened for, so the keys reach the program
as they reach it on any desktop. Each check prints one line; the exit status is the number of
failed checks (at most 100).
"""

import argparse
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TEXTS = {
    "ja": {
        "title": "設定エディタ",
        "file_box": "設定ファイル",
        "clear": "クリア",
        "reset": "リセット",
        "close_hint": "閉じる",
        "hint": "F1はQuenvarの固定プロファイルです",
        "question": "変更が保存されていません。保存しますか？",
        "reset_question": "Quenvar内の PS3 の設定",
        "saved": "Profile save OK",
        "unusual": "このエディタが書き込まない値があります",
        "device_info": "デバイス情報…",
        "copy_report": "プローブの報告をコピー",
        "copied": "コピーしました",
        "key_help": "キーの割り当て方",
    },
    "en": {
        "title": "Settings Editor",
        "file_box": "Profile file",
        "clear": "Clear",
        "reset": "Reset",
        "close_hint": "Close",
        "hint": "F1 is the adaptor's fixed profile",
        "question": "Your changes have not been saved. Save them?",
        "reset_question": "Put the PS3 profiles (F1 to F12) in the Quenvar back",
        "saved": "The profiles were saved.",
        "unusual": "values that this editor never writes",
        "device_info": "Device Information…",
        "copy_report": "Copy the probe report",
        "copied": "Copied.",
        "key_help": "How to assign a key",
    },
}

RECORD_SIZE = 76
DEAD_ZONE_BYTE = 74


class Failed(Exception):
    pass


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def xdotool_out(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout.strip()


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait(probe, what, seconds=30.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = probe()
        except (GLib.Error, subprocess.CalledProcessError):
            found = None
        if found:
            return found
        pump(0.05)
    raise Failed("no " + what + " after %.0f s" % seconds)


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


class Desktop:
    def __init__(self, args):
        self.args = args
        self.texts = TEXTS[args.lang]
        self.failures = 0
        self.shot_count = 0

    # -- checks and pictures ---------------------------------------------------------------

    @staticmethod
    def eventually(condition, seconds=10.0):
        """Whether `condition` holds within `seconds`: the program may be slow on a busy
        machine, and a key takes effect when it gets to it."""
        end = time.monotonic() + seconds
        while True:
            try:
                if condition():
                    return True
            except (GLib.Error, subprocess.CalledProcessError):
                pass
            if time.monotonic() > end:
                return False
            pump(0.05)

    def check(self, ok, what):
        print(("ok    " if ok else "FAIL  ") + what, flush=True)
        if not ok:
            self.failures += 1

    def shot(self, name):
        self.shot_count += 1
        path = os.path.join(self.args.shots, "%02d-%s.png" % (self.shot_count, name))
        subprocess.run([self.args.helper, "shot", path], check=True)

    # -- the program -----------------------------------------------------------------------

    def start(self, *files):
        self.log = open(os.path.join(self.args.files, "demo.log"), "a")
        self.demo = subprocess.Popen([self.args.demo, "--lang", self.args.lang, *files],
                                     stdout=self.log, stderr=self.log)
        self.app = wait(self._find_app, "application with the demo's process id")
        self.window = wait(lambda: next((w for w in children(self.app)
                                         if self.texts["title"] in w.get_name()), None),
                           "the main window on the bus")
        self.window_id = wait(lambda: xdotool_out("search", "--onlyvisible", "--pid",
                                                  str(self.demo.pid), "--name", "Quenvar"),
                              "the main window on the X server").split()[0]
        wait(lambda: subprocess.run(["xdotool", "windowactivate", "--sync", self.window_id],
                                    stderr=subprocess.DEVNULL).returncode == 0 and
             xdotool_out("getactivewindow") == self.window_id, "active main window")
        pump(0.5)

    def _find_app(self):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == self.demo.pid and app.get_child_count():
                return app
        return None

    def title(self):
        return xdotool_out("getwindowname", self.window_id)

    def find(self, role, name_starts, root=None):
        root = root or self.window
        return wait(lambda: next((o for o in descendants(root) if o.get_role() == role and
                                  o.get_name().startswith(name_starts) and showing(o)), None),
                    "%s named '%s...'" % (Atspi.Role(role).value_nick, name_starts))

    def text_of(self, node):
        text = node.get_text_iface() if hasattr(node, "get_text_iface") else None
        if text is None:
            return node.get_name()
        return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))

    def file_box(self):
        return self.text_of(self.find(Atspi.Role.TEXT, self.texts["file_box"]))

    def box_saying(self, words, seconds=30.0):
        """The top-level window other than the main one that shows a label with `words`."""
        def probe():
            for top in children(self.app):
                if top == self.window:
                    continue
                for o in descendants(top):
                    if o.get_role() == Atspi.Role.LABEL and words in o.get_name() and showing(o):
                        return top
            return None
        return wait(probe, "window saying '%s'" % words, seconds)

    def no_box(self):
        pump(0.5)
        return all(top == self.window or not showing(top) for top in children(self.app))

    def key(self, *keys):
        for key in keys:
            xdotool("key", "--clearmodifiers", key)
            pump(0.3)

    def type(self, text):
        xdotool("type", "--delay", "20", text)
        pump(0.3)

    def centre(self, node):
        box = node.get_extents(Atspi.CoordType.SCREEN)
        return box.x + box.width // 2, box.y + box.height // 2

    def click(self, node):
        x, y = self.centre(node)
        xdotool("mousemove", "--sync", str(x), str(y))
        pump(0.1)
        xdotool("click", "1")
        pump(0.4)

    # -- the files -------------------------------------------------------------------------

    def path(self, name):
        return os.path.join(self.args.files, name)

    def make_files(self):
        subprocess.run([self.args.cli, "new", self.path("factory.hsp")], check=True,
                       stdout=subprocess.DEVNULL)
        factory = open(self.path("factory.hsp"), "rb").read()
        open(self.path("mine.hsp"), "wb").write(factory)
        other = bytearray(factory)
        other[4 * RECORD_SIZE + DEAD_ZONE_BYTE] = 45  # F5's dead zone at level 9
        open(self.path("other.hsp"), "wb").write(other)
        odd = bytearray(factory)
        odd[5 * RECORD_SIZE + 1] = 3  # F6's first slot: a turbo value above 2
        open(self.path("odd.hsp"), "wb").write(odd)

    def differs(self, a, b):
        return subprocess.run([self.args.cli, "diff", self.path(a), self.path(b)],
                              capture_output=True, text=True)

    # -- the run ---------------------------------------------------------------------------

    def run(self):
        self.make_files()
        mine = self.path("mine.hsp")
        self.start(mine)
        wait(lambda: self.file_box() == mine, "the file named on the command line in the box")
        self.check(self.file_box() == mine, "quenvar-editor-demo FILE opens FILE at start")
        self.check(not self.title().endswith("*"), "nothing unsaved after the start")

        hint = self.find(Atspi.Role.LABEL, self.texts["hint"])
        self.shot("first-start-hint")
        self.click(self.find(Atspi.Role.PUSH_BUTTON, self.texts["close_hint"]))
        self.check(self.eventually(lambda: not showing(hint)), "the first start's hint line closes")

        steps = [("ctrl+Tab", "F2"), ("ctrl+Next", "F3"), ("ctrl+Next", "F4"),
                 ("ctrl+shift+Tab", "F3"), ("ctrl+Prior", "F2"), ("ctrl+Prior", "F1"),
                 ("ctrl+Prior", "F12"), ("ctrl+Tab", "F1"), ("ctrl+Tab", "F2")]
        for keys, tab in steps:
            self.key(keys)
            self.check(self.eventually(lambda: self.selected_tab() == tab),
                       "%s: %s (shows %s)" % (keys, tab, self.selected_tab()))

        self.click(self.find(Atspi.Role.PUSH_BUTTON, self.texts["clear"]))
        wait(lambda: self.title().endswith("*"), "the modified mark after クリア")
        self.check(self.title().endswith("*"), "クリア on F2 is an unsaved change")

        self.key("ctrl+o")
        box = self.box_saying(self.texts["question"])
        self.shot("open-asks-first")
        self.key("Escape")
        self.check(self.eventually(self.no_box) and self.title().endswith("*") and
                   self.file_box() == mine, "Ctrl+O asks first; cancel changes nothing")

        reset = self.find(Atspi.Role.PUSH_BUTTON, self.texts["reset"])
        wait(lambda: reset.get_state_set().contains(Atspi.StateType.ENABLED),
             "the simulated adaptor found")
        self.click(reset)
        self.box_saying(self.texts["reset_question"])
        self.shot("reset-asks")
        self.key("Return")  # the default answer is cancel
        self.check(self.eventually(self.no_box) and self.title().endswith("*"),
                   "リセット asks, naming PS3; Enter cancels and nothing changes")

        self.key("ctrl+s")
        self.box_saying(self.texts["saved"])
        self.key("Return")
        self.eventually(lambda: not self.title().endswith("*"))
        diff = self.differs("factory.hsp", "mine.hsp")
        self.check(diff.returncode == 1 and "PS3 F2 " in diff.stdout,
                   "Ctrl+S writes the file opened at start, F2 cleared")
        self.check(not self.title().endswith("*"), "saved: no modified mark")

        self.key("alt+f")
        pump(0.5)
        self.shot("menu-file")
        self.key("Escape")
        self.key("alt+a")
        pump(0.5)
        self.shot("menu-adaptor")
        self.click(self.find(Atspi.Role.MENU_ITEM, self.texts["device_info"], root=self.app))
        info = wait(lambda: next((w for w in children(self.app) if w != self.window and
                                  w.get_name() == self.texts["device_info"].rstrip("…") and
                                  showing(w)), None), "the device information window")
        self.shot("device-information")
        self.click(self.find(Atspi.Role.PUSH_BUTTON, self.texts["copy_report"], root=info))
        self.box_saying(self.texts["copied"])
        self.check(True, "デバイス情報… shows the probe; its button copies the report")
        self.key("Escape")

        self.key("ctrl+o")
        pump(1.0)  # the file dialog, with the name box focused
        self.type(self.path("odd.hsp"))
        self.key("Return")
        self.box_saying(self.texts["unusual"])
        self.shot("unusual-values")
        self.key("Return")
        self.check(self.eventually(lambda: self.file_box() == self.path("odd.hsp")),
                   "a file with values the editor never writes loads, with a note")

        self.drop(self.path("other.hsp"))

        self.key("ctrl+shift+s")
        pump(1.0)
        self.shot("save-as-dialog")
        self.type(self.path("saved-as"))
        self.key("Return")
        written = self.path("saved-as.hsp")
        wait(lambda: os.path.exists(written), "the file Save As wrote", 5)
        self.check(os.path.exists(written) and self.differs("other.hsp", "saved-as.hsp")
                   .returncode == 0, "Ctrl+Shift+S asks for a name and writes NAME.hsp")

        self.key("alt+h", "Return")
        self.box_saying(self.texts["key_help"])
        self.shot("key-help")
        self.key("Return")

        self.key("ctrl+q")
        try:
            self.demo.wait(timeout=10)
            ended = True
        except subprocess.TimeoutExpired:
            ended = False
        self.check(ended, "Ctrl+Q quits with nothing unsaved")
        settings = os.path.join(self.args.config, "quenvar", "quenvar-editor-demo.conf")
        kept = open(settings, encoding="utf-8").read() if os.path.exists(settings) else ""
        self.check(written in kept and "geometry" in kept,
                   "the recent files and the window's geometry are kept in " + settings)

    def selected_tab(self):
        # The tab strip is read by the profile it shows.
        return self.find(Atspi.Role.PAGE_TAB_LIST, "").get_name()

    def drop(self, file):
        """Drags `file` from a second X client onto the page, as from a file manager."""
        helper = subprocess.Popen([self.args.helper, "drag", file], stdout=subprocess.PIPE,
                                  text=True)
        try:
            source = wait(lambda: xdotool_out("search", "--sync", "--name",
                                              "quenvar-drag-source"), "the drag source window")
            source = source.split()[0]
            geometry = xdotool_out("getwindowgeometry", "--shell", source)
            values = dict(line.split("=") for line in geometry.splitlines())
            sx = int(values["X"]) + int(values["WIDTH"]) // 2
            sy = int(values["Y"]) + int(values["HEIGHT"]) // 2
            tx, ty = self.centre(self.find(Atspi.Role.PAGE_TAB_LIST, ""))
            ty += 200  # over the page, below the tab headers
            xdotool("mousemove", "--sync", str(sx), str(sy))
            pump(0.2)
            xdotool("mousedown", "1")
            pump(0.3)
            for step in range(1, 11):
                xdotool("mousemove", "--sync", str(sx + (tx - sx) * step // 10),
                        str(sy + (ty - sy) * step // 10))
                pump(0.08)
            pump(0.3)
            xdotool("mouseup", "1")
            wait(lambda: self.file_box() == file, "the dropped file in the box", 5)
            self.check(self.file_box() == file, "a .hsp dropped from another program opens")
        finally:
            helper.kill()
            helper.wait()


def main():
    parser = argparse.ArgumentParser()
    for name in ("--demo", "--helper", "--cli", "--lang", "--files", "--config", "--shots"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    desktop = Desktop(args)
    start = time.monotonic()
    try:
        desktop.run()
    except Failed as failure:
        desktop.check(False, str(failure))
    finally:
        if getattr(desktop, "demo", None) is not None and desktop.demo.poll() is None:
            desktop.demo.kill()
    print("desktop: %d failed, %.1f s, pictures in %s" % (desktop.failures,
                                                         time.monotonic() - start, args.shots))
    sys.exit(min(desktop.failures, 100))


if __name__ == "__main__":
    main()
