#!/usr/bin/python3
"""A screen reader's view of the demo program, on the desktop's real accessibility bus.

Started by run-atspi-test.sh inside its own D-Bus session and X server. It registers for the
events a screen reader listens to (which makes Qt hold every key back for the bus before the
program gets it), presses keys and clicks with XTEST (xdotool), and reads what the bus says.
Each check prints one line; the exit status is the number of failed checks (at most 100).
"""

import argparse
import os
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
        "circle1": "マル1",
        "triangle": "サンカク",
        "mode": "モード",
        "product": "製品名",
        "file": "設定ファイル",
        "open": "開く",
        "save": "保存",
        "reset": "リセット",
        "read": "読み込み",
        "write": "書き込み",
        "no_turbo": "連射なし",
        "right_stick": "右スティック",
        "inverted": "反転",
        "remove": "割り当てを解除",
        "cancel": "キャンセル",
        "l1_taken": "L1 の割り当てを外しました",
        "test": "テスト",
        "print": "印刷…",
        "export": "画像として書き出す…",
    },
    "en": {
        "armed": "Press a key",
        "buttons": "Buttons",
        "circle1": "Circle 1",
        "triangle": "Triangle",
        "mode": "Mode",
        "product": "Product",
        "file": "Profile file",
        "open": "Open",
        "save": "Save",
        "reset": "Reset",
        "read": "Read",
        "write": "Write",
        "no_turbo": "No rapid fire",
        "right_stick": "Right stick",
        "inverted": "Inverted",
        "remove": "Remove assignment",
        "cancel": "Cancel",
        "l1_taken": "L1 no longer has Right click",
        "test": "Test",
        "print": "Print…",
        "export": "Export as image…",
    },
}

EVENTS = [
    "object:state-changed:focused",
    "object:state-changed:showing",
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
            Atspi.Role.FRAME, Atspi.Role.DIALOG)), "the main window on the bus", seconds=30.0)
        window_id = self._wait(lambda: self._xdotool_out("search", "--pid", str(pid)),

                               "the main window on the X server", seconds=30.0).split()[0]
        # The window manager may still be starting: ask until the window is the active one.
        self._wait(lambda: subprocess.run(["xdotool", "windowactivate", "--sync", window_id],
                                          stderr=subprocess.DEVNULL).returncode == 0 and
                   self._xdotool_out("getactivewindow") == window_id, "active main window",
                   seconds=30.0)
        self.pump(0.3)

    # -- the bus ---------------------------------------------------------------------------

    def _on_event(self, event):
        try:
            name = event.source.get_name() if event.source is not None else ""
            role = event.source.get_role_name() if event.source is not None else ""
        except GLib.Error:
            name = role = ""
        self.events.append((event.type, name, event.detail1, event.any_data, role, event.source))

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

    def descendants(self, node):
        for child in self._children(node):
            yield child
            yield from self.descendants(child)

    def all(self, role):
        return [o for o in self.descendants(self.window) if o.get_role() == role]

    def menu_shown_since(self, seen):
        """The menu that showed after event number `seen`: a menu is a window of its own, which
        the bus lists under no application, so it is found by its event."""
        def probe():
            for event in self.events[seen:]:
                if event[0] == "object:state-changed:showing" and event[2] == 1 and \
                        event[4] == "popup menu":
                    return event[5]
            return None
        return self._wait(probe, "menu shown", seconds=10.0)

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
        # No --sync: xdotool would wait for a move that never comes when the pointer is there.
        self._xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2))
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

    def expect_name(self, what, node, expected, seconds=5.0):
        end = time.monotonic() + seconds
        while node.get_name() != expected and time.monotonic() < end:
            self.pump(0.05)
        self.check(what, node.get_name() == expected,
                   "read '%s', expected '%s'" % (node.get_name(), expected))

    def wait_for_event(self, kind, source, seen, seconds=5.0):
        """Whether an event of `kind` from `source` came after event number `seen`."""
        end = time.monotonic() + seconds
        while True:
            if any(e[0] == kind and e[5] == source for e in self.events[seen:]):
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
            self.key("Escape")  # a menu left open would take the next step's keys


def capture(c):
    """A slot armed by a click, by the screen reader's press and by Space takes the next key."""
    t = c.texts
    c.click(c.find(Atspi.Role.PAGE_TAB, "F3"))
    circle = c.slot_button(t["buttons"], t["circle1"])
    group = "%s %s: " % (t["buttons"], t["circle1"])

    c.click(circle)
    c.expect_name("a click arms ○-1", circle, group + t["armed"])
    seen = len(c.events)
    c.key("q")
    c.expect_name("Q pressed on the armed ○-1 is its key", circle, group + "Q")
    c.check("the bus was told of the new name",
            c.wait_for_event("object:property-change:accessible-name", circle, seen))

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


def slot_menu(c):
    """Shift+F10 on a slot opens its menu; "remove" empties the slot and Ctrl+Z brings its key
    back. While armed, the screen reader's "show menu" offers "cancel", which keeps the key."""
    t = c.texts
    group = "%s %s: " % (t["buttons"], t["circle1"])
    circle = c.slot_button(t["buttons"], t["circle1"])
    key = circle.get_name()[len(group):]
    circle.grab_focus()
    c.pump(0.2)
    seen = len(c.events)
    c.key("shift+F10")
    menu = c.menu_shown_since(seen)
    items = [i.get_name() for i in c.descendants(menu) if i.get_role() == Atspi.Role.MENU_ITEM
             and i.get_state_set().contains(Atspi.StateType.SHOWING)]
    c.check("Shift+F10 opens the slot's menu with '%s' alone" % t["remove"],
            items == [t["remove"]], repr(items))
    c.key("Down", "Return")
    c.expect_name("'%s' empties ○-1" % t["remove"], circle, group + " ")
    c.key("ctrl+z")
    c.expect_name("Ctrl+Z brings its key back", circle, group + key)

    circle.do_action(0)  # press: armed
    c.pump(0.2)
    actions = [circle.get_action_name(i) for i in range(circle.get_n_actions())]
    c.check("a slot offers the screen reader a menu", "ShowMenu" in actions, repr(actions))
    seen = len(c.events)
    circle.do_action(actions.index("ShowMenu"))
    menu = c.menu_shown_since(seen)
    items = [i.get_name() for i in c.descendants(menu) if i.get_role() == Atspi.Role.MENU_ITEM
             and i.get_state_set().contains(Atspi.StateType.SHOWING)]
    c.check("armed, the menu adds '%s'" % t["cancel"], items == [t["remove"], t["cancel"]],
            repr(items))
    c.key("Up", "Return")
    c.expect_name("'%s' gives the arming up and keeps the key" % t["cancel"], circle, group + key)


def key_taken(c):
    """A key taken off another slot is said: the assigned button's description changes on the
    bus to name the slot that lost it."""
    t = c.texts
    triangle = c.slot_button(t["buttons"], t["triangle"])
    l1 = c.slot_button(t["buttons"], "L1")
    triangle.do_action(0)  # press: armed
    c.expect_name("the screen reader's press arms △", triangle,
                  "%s %s: %s" % (t["buttons"], t["triangle"], t["armed"]))
    seen = len(c.events)
    c.click(l1, button=3)  # the right button, anywhere over the page
    c.expect_name("L1's right click goes to △", l1, "%s L1:  " % t["buttons"])
    c.check("the bus is told of △'s new description",
            c.wait_for_event("object:property-change:accessible-description", triangle, seen))
    c.check("which says '%s'" % t["l1_taken"],
            triangle.get_description().startswith(t["l1_taken"]), repr(triangle.get_description()))


def text_of(node):
    """The whole of a node's Text interface; None when it has none."""
    if "Text" not in node.get_interfaces():
        return None
    return Atspi.Text.get_text(node, 0, -1)


def selectors(c):
    """Every selector gives its value as a combo box does: its text and its one selected item."""
    t = c.texts
    expected = {t["mode"]: "PS3"}
    combos = c.all(Atspi.Role.COMBO_BOX)
    c.check("fifteen selectors and the mode", len(combos) == 16, "%d found" % len(combos))
    for combo in combos:
        name = combo.get_name()
        value = expected.get(name)
        shown = text_of(combo)
        items = [i for i in c.descendants(combo) if i.get_role() == Atspi.Role.LIST_ITEM]
        selected = [i.get_name() for i in items
                    if i.get_state_set().contains(Atspi.StateType.SELECTED)]
        c.check("'%s' reads its value '%s' as text and as its selected item" % (name, shown),
                shown and selected == [shown], "text %r, selected %r" % (shown, selected))
        if value is not None:
            c.check("'%s' is %s" % (name, value), shown == value, "read %r" % shown)
    turbo = [x for x in combos if text_of(x) == t["no_turbo"]]
    c.check("the blank turbo item is read as '%s'" % t["no_turbo"], len(turbo) == 11,
            "%d of 11" % len(turbo))
    values = {text_of(x) for x in combos}
    c.check("the stick and its Y axis read '%s' and '%s'" % (t["right_stick"], t["inverted"]),
            t["right_stick"] in values and t["inverted"] in values, repr(values))


def boxes(c):
    """The two boxes are read only, the product box is not described as unconnected while it
    names the adaptor, and the window is a frame."""
    t = c.texts
    product = c.find(Atspi.Role.TEXT, t["product"])
    c._wait(lambda: text_of(product) == "Quenvar",
            "adaptor in the product box")
    for box in (product, c.find(Atspi.Role.TEXT, t["file"])):
        states = box.get_state_set()
        c.check("'%s' is read only and not editable" % box.get_name(),
                states.contains(Atspi.StateType.READ_ONLY)
                and not states.contains(Atspi.StateType.EDITABLE))
    c.check("the product box showing Quenvar has no description",
            product.get_description() == "", repr(product.get_description()))
    c.check("the main window is a frame, not a dialog", c.window.get_role() == Atspi.Role.FRAME,
            c.window.get_role_name())


def focus_stops(c, limit=200):
    """(role, name) of every control Tab reaches, from the one with the focus now round to it."""
    stops = []
    for _ in range(limit):
        seen = len(c.events)
        c._xdotool("key", "Tab")
        end = time.monotonic() + 3.0
        gained = []
        while not gained and time.monotonic() < end:
            gained = [e for e in c.events[seen:] if e[0] == "object:state-changed:focused"
                      and e[2] == 1]
            if not gained:
                c.pump(0.02)
        stop = (gained[-1][4], gained[-1][1]) if gained else ("(nothing)", "")
        if stops and stop == stops[0]:
            break
        stops.append(stop)
        if stops[-3:] == [("(nothing)", "")] * 3:
            break  # the focus went nowhere: no use going on
    return stops


def tab_order(c):
    """Tab goes round the whole window as it reads: the row above the tabs, the tabs, the page,
    the buttons below; every stop has a name, and the blank touch-pad button is none."""
    t = c.texts
    stops = focus_stops(c)
    unnamed = [s for s in stops if not s[1]]
    c.check("every one of %d stops has a name" % len(stops), not unnamed, repr(unnamed))
    c.check("no stop is a filler", all(s[0] != "filler" for s in stops), repr(stops))
    c.check("the blank touch-pad button is no stop", ("push button", t["buttons"]) not in stops)
    c.check("no stop comes twice", len(set(stops)) == len(stops))
    first = [i for i, s in enumerate(stops) if s == ("text", t["product"])]
    if not first:
        c.check("the product box is a stop", False, repr(stops))
        return
    stops = stops[first[0]:] + stops[:first[0]]
    top = [("text", t["product"]), ("combo box", t["mode"]), ("text", t["file"]),
           ("push button", t["open"]), ("push button", t["save"])]
    c.check("the row above the tabs, left to right", stops[:5] == top, repr(stops[:5]))
    c.check("then the tab headers", stops[5][0] == "page tab list", repr(stops[5]))
    c.check("then the page, first button × (%s)" % stops[6][1],
            stops[6][0] == "push button" and stops[6][1].startswith(t["buttons"] + " "))
    bottom = [("push button", t["reset"]), ("push button", t["read"]),
              ("push button", t["write"])]
    if HAS_PANEL:
        bottom += [("check box", t["test"]), ("push button", t["print"]),
                   ("push button", t["export"])]
    c.check("the buttons below the page, then those above the picture, left to right, last",
            stops[-len(bottom):] == bottom, repr(stops[-len(bottom):]))
    roles = {s[0] for s in stops}
    c.check("stops are buttons, the tester's switch, selectors, boxes and the tabs",
            roles <= {"push button", "check box", "combo box", "text", "page tab list"},
            repr(roles))


def tester(c):
    """The key tester speaks the inputs a held key drives, and Esc ends it without a change."""
    t = c.texts
    if not HAS_PANEL:
        c.check("an editor without its controller panel has no test button",
                c._first(c.window, lambda o: o.get_name() == t["test"]) is None)
        return
    group = "%s %s: " % (t["buttons"], t["circle1"])
    circle = c.slot_button(t["buttons"], t["circle1"])  # E since the capture step
    test = c._wait(lambda: c._first(c.window, lambda o: o.get_role() in (
        Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX)
        and o.get_name() == t["test"]), "the test button")
    c.click(test)
    seen = len(c.events)
    c.hold("e", 0.3)
    line = c.find(Atspi.Role.LABEL, "E → ")
    c.expect_name("E is read as the input it drives", line, "E → " + t["circle1"])
    c.check("the tester's line has the focus",
            line.get_state_set().contains(Atspi.StateType.FOCUSED))
    c.check("the bus was told of the line",
            c.wait_for_event("object:property-change:accessible-name", line, seen))
    c.key("Escape")
    c.check("Esc ends the test", not test.get_state_set().contains(Atspi.StateType.CHECKED))
    c.expect_name("○-1 keeps its key", circle, group + "E")


STEPS = (capture, slot_menu, key_taken, selectors, boxes, tab_order, tester)
# Whether the editor has its controller panel (the key tester, the picture and the buttons above
# it): the build says so.
HAS_PANEL = os.environ.get("QUENVAR_TEST_PANEL", "1") != "0"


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
