#!/usr/bin/python3
"""What a screen reader finds in the tutorial over AT-SPI: the roles, names and
states of its windows and controls, choosers whose items it can pick, and
calls that must not end the program.

Usage: tst_atspi.py PROGRAM SDK_DIR [TEST...] (under with-x11 and with-atspi)."""

import os
import subprocess
import sys
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

PROGRAM, SDK = os.path.abspath(sys.argv[1]), sys.argv[2]
APP_NAME = os.path.basename(PROGRAM)
DEADLINE = 20.0

# Every page text box by its page, in the window's tree order.
PAGE_TEXTS = [
    "Introduction", "Programming Book",
    "Demos, Voxtra Quake 3", "Demos, Mirror", "Demos, Demos into SDKs",
    "Demos, Download other Demos", "Voxtra SKDs",
    "Tools, World Builder", "Tools, Terrain Builder", "Tools, World Text Editor",
    "Tools, World Viewer",
    "Engine APIs, The Engine API", "Engine APIs, The Camera API", "Engine APIs, The Object API",
    "Engine APIs, The Group API", "Engine APIs, The Polygon API", "Engine APIs, The Point API",
    "Engine APIs, The Track API", "Engine APIs, The Bitmap API", "Engine APIs, The Math API",
    "Engine APIs, The Utilities API", "Engine APIs, The Animation API",
    "Engine APIs, The 3D Card API", "Engine APIs, The Profiler API",
    "Engine APIs, The Background API",
    "Getting Started", "Get a License", "What You Will Get", "Web Addresses",
]
BOOK = "Cover of the Voxtra programming book"
SIDE_PICTURES = [
    "Voxtra 3D Engine logo", BOOK,
    "Voxtra Quake 3: a stone arch and a riveted pillar",
    "Voxtra Quake 3: a frieze of stone skulls over a plank wall",
    "Mirror: a room with brick walls and pale window frames",
    "Mirror: a monster truck on a speckled floor",
] + [BOOK] * 7


def wait_for(what, condition, timeout=DEADLINE, seen=None):
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what +
                                 ("" if seen is None else "; found " + repr(seen())))
        time.sleep(0.05)


def children(acc):
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is not None:
            yield child


def walk(acc):
    yield acc
    for child in children(acc):
        yield from walk(child)


def has(acc, state):
    return acc.get_state_set().contains(state)


class Tutorial(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        cls.program = subprocess.Popen([PROGRAM], cwd=SDK, env=env)
        cls.app = wait_for("the program on the desktop", cls.find_app)
        # Read every answer from the program, never from libatspi's cache.
        cls.app.set_cache_mask(Atspi.Cache.NONE)
        cls.main = wait_for("the tutorial window", lambda: cls.window("Voxtra 3D Engine Tutorial"))

    @classmethod
    def tearDownClass(cls):
        if cls.program.poll() is None:
            exit_item = cls.find(cls.main, Atspi.Role.MENU_ITEM, "Exit")
            exit_item.do_action(0)
            try:
                cls.program.wait(DEADLINE)
            except subprocess.TimeoutExpired:
                cls.program.kill()
                cls.program.wait()

    @classmethod
    def find_app(cls):
        desktop = Atspi.get_desktop(0)
        return next((a for a in children(desktop) if a.get_name() == APP_NAME), None)

    @classmethod
    def window(cls, name):
        return next((w for w in children(cls.app) if w.get_name() == name), None)

    @classmethod
    def find(cls, root, role, name):
        return next((a for a in walk(root) if a.get_role() == role and a.get_name() == name), None)

    def focused(self):
        return [a for a in walk(self.app) if has(a, Atspi.StateType.FOCUSED)]

    def wait_focused(self, what, expected):
        wait_for(what, lambda: self.focused() == expected,
                 seen=lambda: [(a.get_role_name(), a.get_name()) for a in self.focused()])
        # A screen reader reads out what says focused by its name.
        self.assertTrue(all(a.get_name() for a in expected), what)

    def strip_with(self, tab):
        """The tab strip that holds a tab of that name."""
        return next(a for a in walk(self.main) if a.get_role() == Atspi.Role.PAGE_TAB_LIST
                    and any(c.get_name() == tab for c in children(a)))

    def press_tab(self, strip_root, name):
        tab = self.find(strip_root, Atspi.Role.PAGE_TAB, name)
        self.assertIsNotNone(tab, name)
        tab.do_action(0)
        wait_for("tab " + name, lambda: has(tab, Atspi.StateType.SELECTED))

    def pick(self, chooser, item):
        """Selects an item of a chooser's list as a screen reader does."""
        lists = [c for c in children(chooser) if c.get_role() == Atspi.Role.LIST]
        self.assertEqual(len(lists), 1)
        entry = self.find(lists[0], Atspi.Role.LIST_ITEM, item)
        self.assertIsNotNone(entry, item)
        entry.do_action(0)
        wait_for("the chooser to show " + item, lambda: chooser.get_name() == item)

    def request(self, page, chooser_prompt, item):
        """Picks a screenshot on a demo page and presses its "See Image"."""
        chooser = next(a for a in walk(page) if a.get_role() == Atspi.Role.COMBO_BOX)
        self.assertIn(chooser.get_name(), (chooser_prompt, *self.items_of(chooser)))
        self.pick(chooser, item)
        buttons = [b for b in children(chooser.get_parent())
                   if b.get_role() == Atspi.Role.PUSH_BUTTON and b.get_name() == "See Image"]
        self.assertEqual(len(buttons), 1)
        buttons[0].do_action(0)

    def items_of(self, chooser):
        lists = [c for c in children(chooser) if c.get_role() == Atspi.Role.LIST]
        return [i.get_name() for i in children(lists[0])]

    # --- the tests ---------------------------------------------------------

    def test_tutorial_window_is_a_frame(self):
        self.assertEqual(self.main.get_role(), Atspi.Role.FRAME)
        frames = [a for a in walk(self.main) if a.get_role() in (Atspi.Role.FRAME, Atspi.Role.DIALOG)]
        self.assertEqual(frames, [self.main], "no frame inside the window")

    def test_page_texts_are_named_by_their_page(self):
        texts = [a.get_name() for a in walk(self.main)
                 if a.get_role() == Atspi.Role.TEXT
                 and a.get_parent().get_role() != Atspi.Role.COMBO_BOX]
        self.assertEqual(texts, PAGE_TEXTS)

    def test_side_pictures_say_what_they_show(self):
        pictures = [a.get_name() for a in walk(self.main) if a.get_role() == Atspi.Role.IMAGE]
        self.assertEqual(pictures, SIDE_PICTURES)

    def test_the_control_with_the_keyboard_focus_says_focused(self):
        top_strip = self.strip_with("Introduction")
        self.press_tab(top_strip, "Introduction")
        intro = self.find(self.main, Atspi.Role.TEXT, "Introduction")
        intro.grab_focus()
        self.wait_focused("the Introduction text focused", [intro])

        self.press_tab(top_strip, "Demos")
        nested = self.strip_with("Mirror")
        nested.grab_focus()
        current = self.find(nested, Atspi.Role.PAGE_TAB, "Voxtra Quake 3")
        self.wait_focused("the nested strip's current tab focused", [current])
        self.press_tab(nested, "Mirror")
        mirror = self.find(nested, Atspi.Role.PAGE_TAB, "Mirror")
        self.wait_focused("the new current tab focused", [mirror])

        # An editable chooser and its edit field, both named: a screen reader
        # reads what the arrow keys put into the field only while the field
        # says it is focused too. (Qt offers no focus action on the box
        # itself; its edit field passes it on.)
        chooser = self.find(self.main, Atspi.Role.COMBO_BOX, "See Mirror Imgs")
        field = next(c for c in children(chooser) if c.get_role() == Atspi.Role.TEXT)
        field.grab_focus()
        self.wait_focused("the chooser and its field focused", [chooser, field])
        self.assertEqual(field.get_name(), "Screenshot of Mirror")

    def test_tab_strips_hold_their_tabs_alone(self):
        # A screen reader counts a tab's place among its siblings ("1 of
        # 10"); the scroll arrows are no tabs. A sub-page's tab tells whose
        # sub-page it is, as nothing else around it is read with it.
        for first, tabs, description in [
                ("Introduction", ["Introduction", "Programming Book", "Demos", "Voxtra SKDs",
                                  "Tools", "Engine APIs", "Getting Started", "Get a License",
                                  "What You Will Get", "Web Addresses"], ""),
                ("Voxtra Quake 3", ["Voxtra Quake 3", "Mirror", "Demos into SDKs",
                                    "Download other Demos"], "Sub-page of Demos"),
                ("World Builder", ["World Builder", "Terrain Builder", "World Text Editor",
                                   "World Viewer"], "Sub-page of Tools"),
                ("The Engine API", None, "Sub-page of Engine APIs")]:
            strip = self.strip_with(first)
            found = list(children(strip))
            self.assertEqual({c.get_role() for c in found}, {Atspi.Role.PAGE_TAB}, first)
            if tabs:
                self.assertEqual([c.get_name() for c in found], tabs)
            self.assertEqual({c.get_description() for c in found}, {description}, first)
            self.assertEqual([c.get_index_in_parent() for c in found], list(range(len(found))))
        # The notebooks' page stacks are unnamed panels, which a screen
        # reader passes over, not "layered panes" it reads out.
        stacks = [a for a in walk(self.main)
                  if a.get_role() in (Atspi.Role.LAYERED_PANE, Atspi.Role.PANEL)
                  and any(c.get_role() == Atspi.Role.PAGE_TAB_LIST
                          for c in children(a.get_parent()))]
        self.assertEqual([(a.get_role(), a.get_name()) for a in stacks],
                         [(Atspi.Role.PANEL, "")] * 4)

    def test_choosers_are_labelled_by_what_they_choose(self):
        # Qt names an editable chooser by its text and leaves what it is for
        # to a label; the label is never shown, as the window has none.
        for prompt, label in [("See Intro Images", "Screenshot of a demo"),
                              ("See VQ3 Imgs", "Screenshot of Voxtra Quake 3"),
                              ("See Mirror Imgs", "Screenshot of Mirror")]:
            chooser = self.find(self.main, Atspi.Role.COMBO_BOX, prompt)
            self.assertIsNotNone(chooser, prompt)
            labels = [r.get_target(i) for r in chooser.get_relation_set()
                      if r.get_relation_type() == Atspi.RelationType.LABELLED_BY
                      for i in range(r.get_n_targets())]
            self.assertEqual([t.get_name() for t in labels], [label])
            self.assertFalse(has(labels[0], Atspi.StateType.SHOWING), label)

    def test_focus_events_name_the_current_tab(self):
        # What a screen reader announces follows the focus events: when a tab
        # strip takes the focus, the last one names its current tab.
        events = []

        def on_focus(event):
            if event.detail1 == 1:
                events.append((event.source.get_role(), event.source.get_name()))

        listener = Atspi.EventListener.new(on_focus)
        listener.register("object:state-changed:focused")
        try:
            self.press_tab(self.main, "Tools")
            # The focus starts on the top strip, so that the nested one gains it.
            top = next(a for a in walk(self.main) if a.get_role() == Atspi.Role.PAGE_TAB_LIST
                       and self.find(a, Atspi.Role.PAGE_TAB, "Introduction"))
            top.grab_focus()
            self.wait_focused("the top strip focused", [self.find(top, Atspi.Role.PAGE_TAB, "Tools")])
            nested = next(a for a in walk(self.main) if a.get_role() == Atspi.Role.PAGE_TAB_LIST
                          and self.find(a, Atspi.Role.PAGE_TAB, "World Viewer"))
            nested.grab_focus()
            context = GLib.MainContext.default()

            def announced():
                while context.iteration(False):
                    pass
                return events and events[-1] == (Atspi.Role.PAGE_TAB, "World Builder")
            wait_for("the current tab announced", announced, seen=lambda: events)
        finally:
            listener.deregister("object:state-changed:focused")

    def test_viewer_is_a_frame_that_says_which_screenshot_it_shows(self):
        self.press_tab(self.main, "Demos")
        self.press_tab(self.main, "Voxtra Quake 3")
        page = self.find(self.main, Atspi.Role.TEXT, "Demos, Voxtra Quake 3").get_parent().get_parent()
        self.request(page, "See VQ3 Imgs", "Quake3_2")
        # The viewer's window may exist, hidden, before the first request.
        viewer = wait_for("the viewer shown", lambda: next(
            (w for w in [self.window("Tutorial - Internal Viewer")]
             if w and has(w, Atspi.StateType.SHOWING)), None))
        self.assertEqual(viewer.get_role(), Atspi.Role.FRAME)
        # Named as the chooser's item, not by its file; the window's
        # description, which a screen reader reads as the window comes to the
        # front, says it too.
        picture = [a for a in walk(viewer) if a.get_role() == Atspi.Role.IMAGE]
        self.assertEqual([p.get_name() for p in picture], ["Quake3_2"])
        self.assertEqual(viewer.get_description(), "Quake3_2")

        self.request(page, "See VQ3 Imgs", "Quake4_5")
        wait_for("the picture renamed", lambda: picture[0].get_name() == "Quake4_5")
        self.assertEqual(viewer.get_description(), "Quake4_5")

    def test_about_is_a_dialog(self):
        self.find(self.main, Atspi.Role.MENU_ITEM, "About").do_action(0)
        about = wait_for("the About dialog", lambda: self.window("About"))
        self.assertEqual(about.get_role(), Atspi.Role.DIALOG)
        text = [a.get_name() for a in walk(about) if a.get_role() == Atspi.Role.TEXT]
        self.assertEqual(text, ["About"])
        # The description, read as the dialog opens, is the whole text.
        self.assertTrue(about.get_description().startswith(
            "About Voxtra 3D Engine - Copyright (c) "), about.get_description())
        self.assertTrue(about.get_description().endswith(
            "Voxtra World Text Editor, Voxtra World Viewer - Copyright (c) Voxtra Software Inc."),
            about.get_description())
        ok = self.find(about, Atspi.Role.PUSH_BUTTON, "OK")
        self.wait_focused("OK focused", [ok])
        ok.do_action(0)
        wait_for("the dialog hidden", lambda: not has(about, Atspi.StateType.SHOWING))

    def test_malformed_calls_do_not_end_the_program(self):
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    None, None, 0, -1, None).unpack()[0]
        bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        registry = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                 "org.a11y.atspi.Accessible", "GetChildren", None, None, 0,
                                 5000, None).unpack()[0]
        name = next(n for n, p in registry if self.program_answers(bus, n, p))
        paths = ["/org/a11y/atspi/accessible/root"] + [a.path for a in walk(self.main)]

        calls = [
            ("org.freedesktop.DBus.Properties", "GetAll", GLib.Variant("(s)", ("org.a11y.atspi.Accessible",))),
            ("org.freedesktop.DBus.Properties", "GetAll", GLib.Variant("(s)", ("",))),
            ("org.freedesktop.DBus.Properties", "Get", GLib.Variant("(s)", ("org.a11y.atspi.Accessible",))),
            ("org.freedesktop.DBus.Properties", "Set", GLib.Variant("(ss)", ("org.a11y.atspi.Application", "Id"))),
            ("org.freedesktop.DBus.Properties", "Get", None),
            ("org.a11y.atspi.Accessible", "GetChildAtIndex", None),
            ("org.a11y.atspi.Action", "DoAction", None),
            ("org.a11y.atspi.Component", "Contains", GLib.Variant("(i)", (1,))),
            ("org.a11y.atspi.Text", "GetText", GLib.Variant("(i)", (0,))),
        ]
        for path in paths:
            for interface, member, args in calls:
                try:
                    bus.call_sync(name, path, interface, member, args, None, 0, 5000, None)
                except GLib.Error:
                    pass  # refused is fine; the program must live on
                self.assertIsNone(self.program.poll(), f"{interface}.{member} on {path}")
        # A tool that lists properties the usual way still gets them.
        introspect = subprocess.run(
            ["gdbus", "introspect", "--address", address, "--dest", name,
             "--object-path", "/org/a11y/atspi/accessible/root", "--only-properties"],
            capture_output=True, text=True, timeout=DEADLINE)
        self.assertIsNone(self.program.poll(), "gdbus introspect")
        self.assertIn("Name = '%s'" % APP_NAME, introspect.stdout)
        self.assertTrue(self.program_answers(bus, name, "/org/a11y/atspi/accessible/root"))

    @staticmethod
    def program_answers(bus, name, path):
        try:
            reply = bus.call_sync(name, path, "org.a11y.atspi.Accessible", "GetRoleName", None,
                                  None, 0, 5000, None).unpack()[0]
        except GLib.Error:
            return False
        return reply == "application"


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])
