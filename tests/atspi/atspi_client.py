#!/usr/bin/python3
"""A screen reader's view of the demo program, on the desktop's real accessibility bus.

Started by run-atspi-test.sh inside its own D-Bus session and X server. It registers for the
events a screen reader listens to (which makes Qt hold every key back for the bus before the
program gets it), presses keys and clicks with XTEST (xdotool), and reads what the bus says.
Each check prints one line; the exit status is the number of failed checks (at most 100).
"""

import argparse
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The window's texts in each language: what the program itself shows and says.
TEXTS = {
    "ja": {
        "armed": "キー入力",
        "buttons": "ボタン",
        "circle1": "○-1",
        "triangle": "△",
        "mode": "モード",
    },
    "en": {
        "armed": "Press a key",
        "buttons": "Buttons",
        "circle1": "○-1",
        "triangle": "△",
        "mode": "Mode",
    },
}

EVENTS = [
    "object:state-changed:focused",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:announcement",
    "window:activate",
]


class Failed(Exception):
    pass


class Client:
    def __init__(self, pid, lang):
        self.pid = pid
        self.texts = TEXTS[lang]
        self.events = []
        self.failures = 0
        self.listener = Atspi.EventListener.new(self._on_event)
        for kind in EVENTS:
            self.listener.register(kind)
        self.app = self._find_app()
        self.window = self._wait(lambda: self._first(self.app, lambda o: o.get_role() in (
            Atspi.Role.FRAME, Atspi.Role.DIALOG)), "the main window on the bus")
        window_id = self._wait(lambda: self._xdotool_out("search", "--pid", str(pid)),

                               "the main window on the X server").split()[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=True,
                       stderr=subprocess.DEVNULL)
        self.pump(0.3)

    # -- the bus ---------------------------------------------------------------------------

    def _on_event(self, event):
        try:
            name = event.source.get_name() if event.source is not None else ""
        except GLib.Error:
            name = ""
        self.events.append((event.type, name, event.detail1, event.any_data))

    def pump(self, seconds):
        """Runs the main loop for `seconds`: events arrive, the program gets its keys."""
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.01)

    def _wait(self, probe, what, seconds=10.0):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            try:
                found = probe()
            except (GLib.Error, subprocess.CalledProcessError):
                found = None
            if found:
                return found
            self.pump(0.05)
        raise Failed("no " + what + " after %.0f s" % seconds)

    def _find_app(self):
        def probe():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                if app is not None and app.get_process_id() == self.pid and app.get_child_count():
                    return app
            return None
        return self._wait(probe, "application with the demo's process id")

    @staticmethod
    def _children(node):
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                yield child

    def _first(self, node, match):
        for child in self._children(node):
            if match(child):
                return child
            found = self._first(child, match)
            if found is not None:
                return found
        return None

    def find(self, role, name_starts):
        """The first node of `role` whose name starts with `name_starts`."""
        return self._wait(lambda: self._first(self.window, lambda o: o.get_role() == role and
                                              o.get_name().startswith(name_starts)),
                          "%s named '%s...'" % (Atspi.Role(role).value_nick, name_starts))

    def slot_button(self, group, label):
        return self.find(Atspi.Role.PUSH_BUTTON, "%s %s: " % (group, label))

    def focused(self):
        return self._first(self.window, lambda o: o.get_state_set().contains(Atspi.StateType.FOCUSED)
                           and o.get_role() not in (Atspi.Role.FILLER, Atspi.Role.PAGE_TAB_LIST))

    # -- X input ---------------------------------------------------------------------------

    @staticmethod
    def _xdotool(*args):
        subprocess.run(["xdotool", *args], check=True)

    @staticmethod
    def _xdotool_out(*args):
        return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                              text=True).stdout.strip()

    def key(self, *keys):
        for key in keys:
            self._xdotool("key", "--clearmodifiers", key)
            self.pump(0.15)

    def hold(self, key, seconds):
        """Holds `key` down long enough for the keyboard to repeat it."""
        self._xdotool("keydown", key)
        self.pump(seconds)
        self._xdotool("keyup", key)
        self.pump(0.15)

    def click(self, node, button=1):
        box = node.get_extents(Atspi.CoordType.SCREEN)
        self._xdotool("mousemove", "--sync", str(box.x + box.width // 2),
                      str(box.y + box.height // 2))
        self.pump(0.1)
        self._xdotool("click", str(button))
        self.pump(0.2)

    # -- checks ----------------------------------------------------------------------------

    def check(self, what, condition, detail=""):
        if condition:
            print("ok    " + what)
        else:
            self.failures += 1
            print("FAIL  " + what + ((": " + detail) if detail else ""))

    def expect_name(self, what, node, expected, seconds=2.0):
        end = time.monotonic() + seconds
        while node.get_name() != expected and time.monotonic() < end:
            self.pump(0.05)
        self.check(what, node.get_name() == expected,
                   "read '%s', expected '%s'" % (node.get_name(), expected))

    def wait_for_event(self, kind, name, seconds=2.0):
        """Whether an event of `kind` from a node named `name` came, within `seconds`."""
        end = time.monotonic() + seconds
        while True:
            if any(e[0] == kind and e[1] == name for e in self.events):
                return True
            if time.monotonic() >= end:
                return False
            self.pump(0.05)

    def run(self, step):
        try:
            step()
        except Failed as failure:
            self.failures += 1
            print("FAIL  %s: %s" % (step.__name__, failure))


def capture(c):
    """A slot armed by a click, by the screen reader's press and by Space takes the next key."""
    t = c.texts
    c.click(c.find(Atspi.Role.PAGE_TAB, "F3"))
    circle = c.slot_button(t["buttons"], t["circle1"])
    group = "%s %s: " % (t["buttons"], t["circle1"])

    c.click(circle)
    c.expect_name("a click arms ○-1", circle, group + t["armed"])
    c.key("q")
    c.expect_name("Q pressed on the armed ○-1 is its key", circle, group + "Q")
    c.check("the bus was told of the new name",
            c.wait_for_event("object:property-change:accessible-name", group + "Q"))

    triangle = c.slot_button(t["buttons"], t["triangle"])
    tri_group = "%s %s: " % (t["buttons"], t["triangle"])
    triangle.do_action(0)
    c.pump(0.2)
    c.expect_name("the screen reader's press arms △", triangle, tri_group + t["armed"])
    c.key("w")
    c.expect_name("W is △'s key", triangle, tri_group + "W")

    circle.grab_focus()
    c.pump(0.2)
    c.hold("space", 0.8)
    c.expect_name("Space held on the focused ○-1 arms it and its repeats assign nothing",
                  circle, group + t["armed"])
    c.key("Return")
    c.expect_name("Enter on the armed ○-1 is its key", circle, group + "Enter")
    c.key("Return")
    c.expect_name("Enter on the focused ○-1 arms it", circle, group + t["armed"])
    c.key("e")
    c.expect_name("E is its key", circle, group + "E")

    c.key("space")
    c.expect_name("Space on the focused ○-1 arms it", circle, group + t["armed"])
    c.key("Escape")
    c.expect_name("Esc gives the arming up and ○-1 keeps its key", circle, group + "E")
    c.check("the window is still there after Esc", c.window.get_state_set().contains(
        Atspi.StateType.SHOWING))


STEPS = (capture,)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--lang", choices=sorted(TEXTS), default="ja")
    args = parser.parse_args()
    started = time.monotonic()
    try:
        client = Client(args.pid, args.lang)
    except Failed as failure:
        print("FAIL  start: %s" % failure)
        return 1
    for step in STEPS:
        client.run(_named(step, client))
    print("atspi: %d failed, %.1f s" % (client.failures, time.monotonic() - started))
    return min(client.failures, 100)


def _named(step, client):
    def run():
        step(client)
    run.__name__ = step.__name__
    return run


if __name__ == "__main__":
    sys.exit(main())
