#!/usr/bin/python3
"""Random and malformed AT-SPI calls to every object the tutorial exports on
the accessibility bus: well-formed calls with values in and out of range,
wrong signatures, missing and extra arguments, unknown interfaces, members
and objects, properties read and written every way, and the actions, edits
and selections that change what the objects are. The program must answer
every call and live on.

First the calls that Qt 6.4's adaptor could not take, each with the answer
it must now get; then random calls, 20,000 or for a number of seconds; then
File, Exit, which must end the program with status 0.

Usage: tst_atspiguard.py PROGRAM SDK_DIR [--calls N | --seconds S]
[--seed X | --seed random] [--outcomes] (under with-x11 and with-atspi). It
prints the seed first; the same seed sends the same calls to a program in the
same state. Without --seed it takes a fixed one, so that the suite sends the
same calls every time; a long run looking for new faults takes a random one. A failure
names the call and the calls before it, and shows the program's last output.
--outcomes counts the answers by call, to see what the calls reach."""

import argparse
import collections
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib

ROOT = "/org/a11y/atspi/accessible/root"
PREFIX = "/org/a11y/atspi/accessible/"
# An answer later than this counts as none: far above the slowest answer
# seen, so a slow machine or a sanitizer build never fails it by chance.
ANSWER_DEADLINE = 5.0
# The suite's seed: the random calls are the same in every run.
FIXED_SEED = 4262538835
# Actions that would end the program or start other programs on this desktop.
NOT_PRESSED = {"Exit", "Launch Demo"}

ATSPI = "org.a11y.atspi."
# Every method of the AT-SPI interfaces with its input signature, Qt's and
# others that Qt lacks.
METHODS = {
    "Accessible": {
        "GetChildAtIndex": "i", "GetChildren": "", "GetIndexInParent": "",
        "GetRelationSet": "", "GetRole": "", "GetRoleName": "",
        "GetLocalizedRoleName": "", "GetState": "", "GetAttributes": "",
        "GetApplication": "", "GetInterfaces": "", "GetName": "",
        "GetDescription": "", "GetChildCount": "", "GetParent": "",
    },
    "Action": {
        "GetDescription": "i", "GetName": "i", "GetLocalizedName": "i",
        "GetKeyBinding": "i", "GetActions": "", "DoAction": "i", "GetNActions": "",
    },
    "Application": {
        "GetLocale": "u", "RegisterEventListener": "s",
        "DeregisterEventListener": "s", "GetApplicationBusAddress": "",
    },
    "Component": {
        "Contains": "iiu", "GetAccessibleAtPoint": "iiu", "GetExtents": "u",
        "GetPosition": "u", "GetSize": "", "GetLayer": "", "GetMDIZOrder": "",
        "GrabFocus": "", "GetAlpha": "", "SetExtents": "iiiiu",
        "SetPosition": "iiu", "SetSize": "ii", "ScrollTo": "u",
        "ScrollToPoint": "uii",
    },
    "EditableText": {
        "SetTextContents": "s", "InsertText": "isi", "CopyText": "ii",
        "CutText": "ii", "DeleteText": "ii", "PasteText": "i",
    },
    "Table": {
        "GetAccessibleAt": "ii", "GetIndexAt": "ii", "GetRowAtIndex": "i",
        "GetColumnAtIndex": "i", "GetRowDescription": "i",
        "GetColumnDescription": "i", "GetRowExtentAt": "ii",
        "GetColumnExtentAt": "ii", "GetRowHeader": "i", "GetColumnHeader": "i",
        "GetSelectedRows": "", "GetSelectedColumns": "", "IsRowSelected": "i",
        "IsColumnSelected": "i", "IsSelected": "ii", "AddRowSelection": "i",
        "AddColumnSelection": "i", "RemoveRowSelection": "i",
        "RemoveColumnSelection": "i", "GetRowColumnExtentsAtIndex": "i",
        "GetNRows": "", "GetNColumns": "", "GetCaption": "", "GetSummary": "",
        "GetNSelectedRows": "", "GetNSelectedColumns": "",
    },
    "Text": {
        "GetStringAtOffset": "iu", "GetText": "ii", "SetCaretOffset": "i",
        "GetTextBeforeOffset": "iu", "GetTextAtOffset": "iu",
        "GetTextAfterOffset": "iu", "GetCharacterAtOffset": "i",
        "GetAttributeValue": "is", "GetAttributes": "i",
        "GetDefaultAttributes": "", "GetCharacterExtents": "iu",
        "GetOffsetAtPoint": "iiu", "GetNSelections": "", "GetSelection": "i",
        "AddSelection": "ii", "RemoveSelection": "i", "SetSelection": "iii",
        "GetRangeExtents": "iiu", "GetBoundedRanges": "iiiiuuu",
        "GetAttributeRun": "ib", "GetDefaultAttributeSet": "",
        "ScrollSubstringTo": "iiu", "ScrollSubstringToPoint": "iiuii",
        "GetCaretOffset": "", "GetCharacterCount": "",
    },
    "Value": {"SetCurrentValue": "d", "GetCurrentValue": "", "GetMinimumValue": "",
              "GetMaximumValue": "", "GetMinimumIncrement": ""},
    "Selection": {
        "GetSelectedChild": "i", "SelectChild": "i", "DeselectSelectedChild": "i",
        "IsChildSelected": "i", "SelectAll": "", "ClearSelection": "",
        "DeselectChild": "i",
    },
    "Collection": {"GetMatches": "(aiia{ss}iasiasi)uib"},
    "Image": {"GetImageExtents": "u", "GetImagePosition": "u", "GetImageSize": ""},
    "Document": {"GetLocale": "", "GetAttributeValue": "s", "GetAttributes": ""},
    "Hypertext": {"GetNLinks": "", "GetLink": "i", "GetLinkIndex": "i"},
}
PROPERTIES = {
    "Accessible": ["Name", "Description", "Parent", "ChildCount", "Locale",
                   "AccessibleId", "Role", "State", "ChildAtIndex", "HelpText"],
    "Action": ["NActions", "Name"],
    "Application": ["ToolkitName", "Version", "AtspiVersion", "Id", "Locale"],
    "Table": ["NRows", "NColumns", "Caption", "Summary", "NSelectedRows",
              "NSelectedColumns", "RowColumnExtentsAtIndex", "AccessibleAt"],
    "Text": ["CharacterCount", "CaretOffset", "Text", "RangeExtents",
             "BoundedRanges", "TextContents", "Selection"],
    "EditableText": ["TextContents"],
    "Value": ["MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text"],
    "Component": ["Extents", "Position", "Size", "Alpha"],
}
INTERFACES = [ATSPI + name for name in METHODS] + [
    "org.freedesktop.DBus.Properties", "org.freedesktop.DBus.Introspectable",
    "org.freedesktop.DBus.Peer", "org.a11y.atspi.Cache", "org.a11y.atspi.DeviceEventController",
    "org.a11y.atspi.Nothing", "com.example.Unknown"]
TYPES = ["b", "y", "n", "q", "i", "u", "x", "t", "d", "s", "o", "g", "v",
         "ai", "as", "a{ss}", "(ii)", "(so)", "a(so)", "av"]


class Calls:
    """Makes the calls: each is (path, interface, member, arguments, kind)."""

    def __init__(self, rng):
        self.rng = rng
        self.sizes = [0]

    def integer(self):
        r = self.rng
        pick = r.random()
        if pick < 0.4:
            return r.randint(-1, 6)
        if pick < 0.6:
            # Around the object's own counts: children, characters, rows.
            n = r.choice(self.sizes)
            return r.choice([n - 1, n, n + 1, r.randint(0, max(n, 0))])
        if pick < 0.8:
            return r.choice([-2**31, 2**31 - 1, -2**31 + 1, 2**31 - 2, 790591159,
                             65535, 65536, 1 << 24, -(1 << 24), 1000, 10000, 100000])
        return r.randint(-2**31, 2**31 - 1)

    def unsigned(self):
        r = self.rng
        return r.choice([0, 1, 2, 3, 4, 5, 6, 7, 2**32 - 1, 2**31, r.randint(0, 2**32 - 1)])

    def string(self):
        r = self.rng
        return r.choice(["", "a", "Voxtra", "org.a11y.atspi.Accessible", "font-family",
                         "size", "x" * r.randint(100, 20000), "é\u200f\U0001F600", "\n\t;:"])

    def value(self, signature):
        r = self.rng
        if signature in "bynqiuxt" or signature in ("d",):
            return {
                "b": lambda: r.random() < 0.5,
                "y": lambda: r.randint(0, 255),
                "n": lambda: r.randint(-2**15, 2**15 - 1),
                "q": lambda: r.randint(0, 2**16 - 1),
                "i": self.integer,
                "u": self.unsigned,
                "x": lambda: r.randint(-2**63, 2**63 - 1),
                "t": lambda: r.randint(0, 2**64 - 1),
                "d": lambda: r.choice([0.0, 1.0, -1.0, 0.5, 1e308, -1e308, float("inf"),
                                       float("-inf"), float("nan"), 100.0, 7.0]),
            }[signature]()
        if signature == "s":
            return self.string()
        if signature == "o":
            return r.choice([ROOT, "/", PREFIX + "2147483650", "/org/a11y/atspi/cache"])
        if signature == "g":
            return r.choice(["", "i", "a{sv}"])
        if signature == "v":
            inner = r.choice(["i", "d", "s", "u", "b", "ai"])
            return GLib.Variant(inner, self.value(inner))
        if signature == "ai":
            return [self.integer() for _ in range(r.randint(0, 4))]
        if signature == "as":
            return [self.string() for _ in range(r.randint(0, 3))]
        if signature == "av":
            return [self.value("v") for _ in range(r.randint(0, 3))]
        if signature == "a{ss}":
            return {self.string(): self.string() for _ in range(r.randint(0, 3))}
        if signature == "(ii)":
            return (self.integer(), self.integer())
        if signature == "(so)":
            return (":1.1", ROOT)
        if signature == "a(so)":
            return [(":1.1", ROOT)]
        if signature == "(aiia{ss}iasiasi)":
            return ([self.integer()], self.integer(), {}, self.integer(), [], self.integer(),
                    [], self.integer())
        raise ValueError(signature)

    @staticmethod
    def split(signature):
        """The complete types of a signature."""
        types, i = [], 0
        while i < len(signature):
            j, depth = i, 0
            while True:
                c = signature[j]
                if c in "({":
                    depth += 1
                elif c in ")}":
                    depth -= 1
                j += 1
                if depth == 0 and c != "a":
                    break
            types.append(signature[i:j])
            i = j
        return types

    def arguments(self, types):
        if not types:
            return None
        values = tuple(self.value(t) for t in types)
        return GLib.Variant("(" + "".join(types) + ")", values)

    def malformed(self, types):
        """The types of a call gone wrong: missing, extra or other arguments."""
        r = self.rng
        types = list(types)
        how = r.randrange(4)
        if how == 0 and types:
            del types[r.randrange(len(types)):]
        elif how == 1:
            types += [r.choice(TYPES) for _ in range(r.randint(1, 3))]
        elif how == 2 and types:
            types[r.randrange(len(types))] = r.choice(TYPES)
        else:
            types = [r.choice(TYPES) for _ in range(r.randint(0, 8))]
        return types

    def make(self, path, face, sizes):
        """A call to the object at path, which has the interface face and the
        counts sizes; mostly to that interface."""
        r = self.rng
        self.sizes = sizes or [0]
        pick = r.random()
        if pick < 0.5:
            name = face if face in METHODS and r.random() < 0.85 else r.choice(list(METHODS))
            if name == "Action" and r.random() < 0.4:
                # Pressing things changes what there is to call.
                actions = max(self.sizes[-1], 1)
                return path, ATSPI + name, "DoAction", GLib.Variant("(i)", (r.randrange(actions),)), \
                    "well-formed"
            member = r.choice(list(METHODS[name]))
            types = self.split(METHODS[name][member])
            kind = "well-formed"
            if r.random() < 0.3:
                types, kind = self.malformed(types), "malformed"
            return path, ATSPI + name, member, self.arguments(types), kind
        if pick < 0.75:
            member = r.choice(["Get", "Get", "Set", "GetAll", "Set", "Get"] + ["Nothing", "GetChildAtIndex"])
            name = face if face in PROPERTIES and r.random() < 0.85 \
                else r.choice(list(PROPERTIES))
            interface = ATSPI + name if r.random() < 0.9 else r.choice(INTERFACES)
            prop = r.choice(PROPERTIES[name]) if r.random() < 0.9 else self.string()
            if member == "Get":
                types, values = ["s", "s"], [interface, prop]
            elif member == "Set":
                types, values = ["s", "s", "v"], [interface, prop, self.value("v")]
            elif member == "GetAll":
                types, values = ["s"], [interface]
            else:
                types, values = ["s", "s"], [interface, prop]
            kind = "property"
            if r.random() < 0.3:
                types = self.malformed(types)
                values = [self.value(t) for t in types]
                kind = "malformed property"
            arguments = GLib.Variant("(" + "".join(types) + ")", tuple(values)) if types else None
            return path, "org.freedesktop.DBus.Properties", member, arguments, kind
        if pick < 0.85:
            interface = r.choice(INTERFACES + [None])
            member = r.choice(["Introspect", "Ping", "GetMachineId", "GetItems", "Nothing",
                               "GetAll", "NotifyListenersSync", "GetKeystrokeListeners",
                               "DoAction", "GetChildren", "Embed"])
            types = [r.choice(TYPES) for _ in range(r.randint(0, 3))]
            return path, interface, member, self.arguments(types), "other"
        # Any member of any interface with any arguments.
        name = r.choice(list(METHODS))
        other = r.choice(list(METHODS))
        member = r.choice(list(METHODS[other]))
        types = self.split(METHODS[other][member])
        return path, ATSPI + name, member, self.arguments(types), "crossed"


class Program:
    """The tutorial on the accessibility bus, and the calls sent to it."""

    def __init__(self, program, sdk, log):
        # An empty folder for the word processor: opening a document fails
        # with an error box, a modal window the calls must cope with.
        self.windir = tempfile.TemporaryDirectory()
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   WINDIR=self.windir.name)
        self.log = log
        self.process = subprocess.Popen([program], cwd=sdk, env=env, stdout=log, stderr=log)
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                    "GetAddress", None, None, 0, -1, None).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.recent = collections.deque(maxlen=12)
        self.count = 0
        self.errors = 0
        self.slowest = (0.0, None)
        self.late = 0  # answers after 100 ms
        self.lates = []  # the slowest of them, with the calls before each
        self.outcomes = collections.Counter()
        self.name = self.wait_for_window()
        self.faces, self.sizes, self.names, self.roles, self.parents = {}, {}, {}, {}, {}
        self.extra = set()
        self.refresh()

    def wait_for_window(self):
        end = time.monotonic() + 60
        while time.monotonic() < end:
            if self.process.poll() is not None:
                raise AssertionError("the program ended at start with %s"
                                     % self.process.returncode)
            registry = self.bus.call_sync("org.a11y.atspi.Registry", ROOT, ATSPI + "Accessible",
                                          "GetChildren", None, None, 0, 5000, None).unpack()[0]
            for name, path in registry:
                if path == ROOT and self.owner_pid(name) == self.process.pid:
                    windows = self.bus.call_sync(name, ROOT, ATSPI + "Accessible",
                                                 "GetChildren", None, None, 0, 5000,
                                                 None).unpack()[0]
                    if windows:
                        return name
            time.sleep(0.05)
        raise AssertionError("the program never showed its window on the accessibility bus")

    def owner_pid(self, name):
        try:
            return self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                      GLib.Variant("(s)", (name,)), None, 0, 5000,
                                      None).unpack()[0]
        except GLib.Error:
            return None

    # --- what there is ------------------------------------------------------

    def refresh(self):
        """Every object now in the tree, in tree order, then those seen in answers."""
        paths, self.closers = [], []
        todo = [(ROOT, None)]
        while todo:
            path, window = todo.pop()
            paths.append(path)
            try:
                children = self.plain(path, ATSPI + "Accessible", "GetChildren")[0]
                if path not in self.faces:
                    self.describe(path, len(children))
            except GLib.Error:
                continue
            if window is not None and self.roles.get(window) in ("alert", "alert message") \
                    and self.roles[path] == "push button":
                self.closers.append(path)
            kids = [p for _, p in children if p.startswith(PREFIX)]
            for kid in kids:
                self.parents[kid] = path
            todo.extend(reversed([(kid, window or kid) for kid in kids]) if path != ROOT
                        else reversed([(kid, kid) for kid in kids]))
        self.paths = paths + sorted(self.extra - set(paths))
        self.having = collections.defaultdict(list)
        for path in self.paths:
            for face in self.faces.get(path, []):
                self.having[face].append(path)

    def describe(self, path, children):
        """What the calls aim at in an object: its interfaces and counts."""
        self.names[path] = self.property(path, "Accessible", "Name")
        self.roles[path] = self.plain(path, ATSPI + "Accessible", "GetRoleName")[0]
        faces = [f[len(ATSPI):] for f in self.plain(path, ATSPI + "Accessible",
                                                    "GetInterfaces")[0]]
        sizes = [children]
        for face, name in (("Text", "CharacterCount"), ("Table", "NRows"),
                           ("Action", "NActions")):
            if face in faces:
                sizes.append(self.property(path, face, name))
        self.faces[path], self.sizes[path] = faces, sizes

    def find(self, role, name=None, parent=None):
        for path in self.paths:
            if self.roles.get(path) == role and (name is None or self.names.get(path) == name) \
                    and (parent is None or self.parents.get(path) == parent):
                return path
        raise AssertionError("no %s %r in the tree" % (role, name))

    # --- calls --------------------------------------------------------------

    def property(self, path, face, name):
        return self.plain(path, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (ATSPI + face, name)))[0]

    def plain(self, path, interface, member, arguments=None):
        return self.call(path, interface, member, arguments, "walk")

    def call(self, path, interface, member, arguments, kind):
        """The answer's values; an error answer raises GLib.Error with its name."""
        self.count += 1
        self.recent.append((self.count, kind, path, interface, member,
                            None if arguments is None else arguments.print_(False)[:200]))
        message = Gio.DBusMessage.new_method_call(self.name, path, interface, member)
        if arguments is not None:
            message.set_body(arguments)
        start = time.monotonic()
        try:
            reply, _ = self.bus.send_message_with_reply_sync(
                message, Gio.DBusSendMessageFlags.NONE, int(ANSWER_DEADLINE * 1000), None)
        except GLib.Error as error:
            if not error.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT):
                raise
            self.unanswered(start)
        self.answered(start)
        if reply.get_message_type() == Gio.DBusMessageType.ERROR:
            if reply.get_error_name() == "org.freedesktop.DBus.Error.NoReply":
                self.unanswered(start)
            self.errors += 1
            self.outcomes[(kind, interface, member, reply.get_error_name())] += 1
            raise GLib.Error(reply.get_error_name())
        self.outcomes[(kind, interface, member, "ok")] += 1
        body = reply.get_body()
        result = body.unpack() if body is not None else ()
        self.collect(result)
        return result

    def send_without_reply(self, path, interface, member, arguments, kind):
        message = Gio.DBusMessage.new_method_call(self.name, path, interface, member)
        if arguments is not None:
            message.set_body(arguments)
        message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
        self.count += 1
        self.recent.append((self.count, kind + ", no reply wanted", path, interface, member,
                            None if arguments is None else arguments.print_(False)[:200]))
        self.bus.send_message(message, Gio.DBusSendMessageFlags.NONE)

    def answered(self, start):
        took = time.monotonic() - start
        if took > self.slowest[0]:
            self.slowest = (took, self.recent[-1])
        if took > 0.1:
            self.late += 1
            self.lates = sorted(self.lates + [(took, list(self.recent)[-3:])],
                                key=lambda late: -late[0])[:10]
        if self.process.poll() is not None:
            self.fail("the program ended with %s" % self.process.returncode)

    def unanswered(self, start):
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            # Where it waits, when a debugger is at hand.
            if shutil.which("gdb"):
                subprocess.run(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "bt"],
                               stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                               timeout=60)
        self.answered(start)
        self.fail("no answer after %.1f s" % (time.monotonic() - start))

    def collect(self, value):
        """Objects named in answers, which the tree may not show."""
        if isinstance(value, tuple) and len(value) == 2 and isinstance(value[1], str) \
                and value[1].startswith(PREFIX) and value[1][len(PREFIX):].isdigit():
            self.extra.add(value[1])
        elif isinstance(value, (tuple, list)):
            for v in value:
                self.collect(v)
        elif isinstance(value, dict):
            for v in value.values():
                self.collect(v)

    def fail(self, what):
        lines = ["%s at call %d; the last calls:" % (what, self.count)]
        lines += ["  %d %s %s %s.%s %s" % c for c in self.recent]
        raise AssertionError("\n".join(lines))

    def outcome(self, path, interface, member, signature="", values=(), kind="known"):
        """"ok" and the values, or the error's last name and None."""
        arguments = GLib.Variant("(%s)" % signature, tuple(values)) if signature else None
        try:
            return "ok", self.call(path, interface, member, arguments, kind)
        except GLib.Error as error:
            return error.message.rsplit(".", 1)[-1], None

    def wait_for(self, what, condition, timeout=20.0):
        end = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > end:
                self.fail("timed out waiting for " + what)
            time.sleep(0.05)

    def windows(self):
        return [p for _, p in self.plain(ROOT, ATSPI + "Accessible", "GetChildren")[0]]

    def boxes(self):
        """The error boxes open now."""
        boxes = []
        for window in self.windows():
            try:
                role = self.plain(window, ATSPI + "Accessible", "GetRoleName")[0]
            except GLib.Error:
                continue  # closed meanwhile
            if role in ("alert", "alert message"):
                boxes.append(window)
        return boxes

    def close_boxes(self):
        """Presses OK in the error boxes until none is open. Only the
        innermost box takes the press, the others being behind it; another
        box may open meanwhile, from a press sent before."""
        end = time.monotonic() + 60
        while True:
            boxes = self.boxes()
            if not boxes:
                return
            if time.monotonic() > end:
                self.fail("error boxes stayed open: %s" % boxes)
            self.refresh()
            for box in boxes:
                for closer in [p for p in self.closers if self.path_in(p, box)][:1]:
                    self.outcome(closer, ATSPI + "Action", "DoAction", "i", (0,),
                                 "closing a box")
            time.sleep(0.2)

    def path_in(self, path, window):
        while path in self.parents:
            if path == window:
                return True
            path = self.parents[path]
        return path == window

    def exit(self):
        """Ends the program as a person does, through File, Exit."""
        for _ in range(20):
            # A box may still open from a press sent before: it refuses Exit.
            self.close_boxes()
            self.refresh()
            if self.outcome(self.find("menu item", "Exit"), ATSPI + "Action", "DoAction", "i",
                            (0,), "exit")[0] != "Failed":
                break
        try:
            status = self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end after Exit")
        if status != 0:
            self.fail("the program ended with %s after Exit" % status)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.windir.cleanup()


# Calls that ended Qt 6.4's adaptor or went unanswered, one by one, with the
# answer each must now get: "ok" or the D-Bus error's last name.
KNOWN = [
    ("Value.SetCurrentValue with no value", "scroll bar", "Value", "SetCurrentValue", "", (),
     "InvalidArgs"),
    ("Value.SetCurrentValue with its one value, as Qt introspects it", "scroll bar", "Value",
     "SetCurrentValue", "d", (1.0,), "ok"),
    ("Table.IsSelected on a row past the list's end", "list", "Table", "IsSelected", "ii",
     (99, 0), "InvalidArgs"),
    ("Table.IsSelected on a column past the list's end", "list", "Table", "IsSelected", "ii",
     (0, 1), "InvalidArgs"),
    ("Table.IsSelected on its first item", "list", "Table", "IsSelected", "ii", (0, 0), "ok"),
    ("Table.GetRowColumnExtentsAtIndex far past the end", "list", "Table",
     "GetRowColumnExtentsAtIndex", "i", (790591159,), "InvalidArgs"),
    ("Table.GetRowColumnExtentsAtIndex of a negative cell", "list", "Table",
     "GetRowColumnExtentsAtIndex", "i", (-1,), "InvalidArgs"),
    ("Table.GetRowColumnExtentsAtIndex of the second item", "list", "Table",
     "GetRowColumnExtentsAtIndex", "i", (1,), "ok"),
    ("Table.GetNRows on a list item, which Qt serves as a table", "list item", "Table",
     "GetNRows", "", (), "UnknownInterface"),
    ("Table.GetColumnExtentAt on a row past the end", "list", "Table", "GetColumnExtentAt",
     "ii", (5, 0), "InvalidArgs"),
    ("Text.GetRangeExtents to the largest offset", "page text", "Text", "GetRangeExtents",
     "iiu", (0, 2**31 - 1, 0), "InvalidArgs"),
    ("Text.GetRangeExtents of the whole text", "page text", "Text", "GetRangeExtents", "iiu",
     (0, -1, 0), "ok"),
    ("Text.GetBoundedRanges, whose answer Qt cannot marshal", "page text", "Text",
     "GetBoundedRanges", "iiiiuuu", (0, 0, 100, 100, 0, 0, 0), "ok"),
    ("Text.GetOffsetAtPoint far outside any window", "page text", "Text", "GetOffsetAtPoint",
     "iiu", (2**31 - 1, 0, 1), "InvalidArgs"),
    ("EditableText.CutText on a read-only page", "page text", "EditableText", "CutText", "ii",
     (0, 5), "Failed"),
    ("EditableText.DeleteText back past its start on an object without text", "list item",
     "EditableText", "DeleteText", "ii", (0, -2**31), "UnknownInterface"),
    ("EditableText.CutText back past its start on a chooser's field", "chooser field",
     "EditableText", "CutText", "ii", (0, -2**31), "InvalidArgs"),
    ("EditableText.SetTextContents of a chooser's field", "chooser field", "EditableText",
     "SetTextContents", "s", ("Quake",), "ok"),
    ("EditableText.InsertText with a length far past its text", "chooser field",
     "EditableText", "InsertText", "isi", (0, "ab", 2**31 - 1), "ok"),
    ("Text.GetTextAtOffset of the word at the end of a chooser's field", "chooser field",
     "Text", "GetTextAtOffset", "iu", (7, 1), "Failed"),
    ("Text.GetTextAtOffset of the sentence at the end of a chooser's field", "chooser field",
     "Text", "GetTextAtOffset", "iu", (7, 3), "Failed"),
    ("Text.GetTextAtOffset of the line at the end of a chooser's field", "chooser field",
     "Text", "GetTextAtOffset", "iu", (7, 5), "ok"),
    ("EditableText.InsertText of a blank at the start of a chooser's field", "chooser field",
     "EditableText", "InsertText", "isi", (0, " ", 1), "ok"),
    ("Text.GetTextAtOffset of the word at a chooser's field's start, a blank",
     "chooser field", "Text", "GetTextAtOffset", "iu", (0, 1), "Failed"),
    ("Text.GetTextAtOffset of the word after that blank", "chooser field", "Text",
     "GetTextAtOffset", "iu", (1, 1), "ok"),
    ("Text.GetTextAtOffset of the word at the end of a page", "page text", "Text",
     "GetTextAtOffset", "iu", (-1, 1), "InvalidArgs"),
    ("Accessible.GetChildAtIndex past the last child", "page text", "Accessible",
     "GetChildAtIndex", "i", (1000,), "InvalidArgs"),
    ("Action.DoAction past the last action", "list item", "Action", "DoAction", "i", (7,),
     "InvalidArgs"),
    ("Properties.Get without a property name", "page text", "org.freedesktop.DBus.Properties",
     "Get", "s", ("org.a11y.atspi.Text",), "InvalidArgs"),
    ("Properties.GetAll", "page text", "org.freedesktop.DBus.Properties", "GetAll", "s",
     ("org.a11y.atspi.Accessible",), "NotSupported"),
    ("Properties.Nothing, a member that does not exist", "page text",
     "org.freedesktop.DBus.Properties", "Nothing", "", (), "UnknownMethod"),
    ("Properties.Get of a Text property on an object without text", "list",
     "org.freedesktop.DBus.Properties", "Get", "ss",
     ("org.a11y.atspi.Text", "CharacterCount"), "UnknownInterface"),
    ("Properties.Set of the application's id, which Qt never answers", "application",
     "org.freedesktop.DBus.Properties", "Set", "ssv",
     ("org.a11y.atspi.Application", "Id", GLib.Variant("i", 7)), "ok"),
    ("Properties.Set of a read-only property", "page text", "org.freedesktop.DBus.Properties",
     "Set", "ssv", ("org.a11y.atspi.Text", "CaretOffset", GLib.Variant("i", 7)),
     "PropertyReadOnly"),
]


# Qt finds the item at an offset in a line edit by stepping back from the
# offset to the item's start, then forward to its end while the end lies
# within the text: from the text's end, or from no position at all (the word
# at offset 0 when the text begins with no word), it steps for ever. And it
# places each character of a range by adding up the advances before it, so
# that the extents of a long field's range take the square of its length.
# Each row: what the chooser's field holds, the call, and its answer.
FIELD = [
    ("the word at the start of a field that begins with a sign", "+5 lives",
     "GetTextAtOffset", "iu", (0, 1), "Failed"),
    ("the word at the start of a field that begins with a right-to-left mark", "\u200fab",
     "GetTextAtOffset", "iu", (0, 2), "Failed"),
    ("the word at the start of a field that begins with one", "ab cd", "GetTextAtOffset",
     "iu", (0, 1), "ok"),
    ("the word within blanks at a field's start", "  ab", "GetTextAtOffset", "iu", (1, 1),
     "ok"),
    ("the word at the end of a field that ends with a blank", "ab ", "GetTextAtOffset", "iu",
     (3, 1), "ok"),
    ("the word at the end of a field that ends with one", "ab cd", "GetTextAtOffset", "iu",
     (5, 2), "Failed"),
    ("the sentence at the start of a field that begins with a blank", " ab. cd",
     "GetTextAtOffset", "iu", (0, 3), "ok"),
    ("the sentence at the end of a field", " ab. cd", "GetTextAtOffset", "iu", (7, 4),
     "Failed"),
    ("the character at the end of a field", "ab", "GetTextAtOffset", "iu", (2, 0), "ok"),
    ("the character at the start of a field that begins with a blank", " ab",
     "GetCharacterAtOffset", "i", (0,), "ok"),
    ("the word before the start of a field that begins with a blank", " ab",
     "GetTextBeforeOffset", "iu", (0, 1), "ok"),
    ("the word after the end of a field", "ab", "GetTextAfterOffset", "iu", (2, 1), "ok"),
    ("the extents of the whole of a field of 20,000 characters", "x" * 20000,
     "GetRangeExtents", "iiu", (0, -1, 0), "LimitsExceeded"),
    ("the extents of its last 4,000 characters", "x" * 20000, "GetRangeExtents", "iiu",
     (16000, 20000, 0), "LimitsExceeded"),
    ("the extents of its first 4,000 characters", "x" * 20000, "GetRangeExtents", "iiu",
     (0, 4000, 0), "ok"),
    ("the extents of the whole of a field of 8,000 characters", "x" * 8000,
     "GetRangeExtents", "iiu", (0, -1, 0), "LimitsExceeded"),
    ("the extents of the whole of a field of 5,000 characters", "x" * 5000,
     "GetRangeExtents", "iiu", (0, -1, 0), "ok"),
]


def field_calls(program, field):
    failures = []
    for what, text, member, signature, values, expected in FIELD:
        got, _ = program.outcome(field, ATSPI + "EditableText", "SetTextContents", "s", (text,))
        if got != "ok":
            failures.append("%s: the field's text could not be set: %s" % (what, got))
            continue
        got, _ = program.outcome(field, ATSPI + "Text", member, signature, values)
        if got != expected:
            failures.append("%s: %s, not %s" % (what, got, expected))
    return failures


def known_calls(program):
    targets = {"application": ROOT, "page text": program.find("text", "Introduction"),
               "list": program.find("list"), "list item": program.find("list item")}
    chooser = program.find("combo box", "See VQ3 Imgs")
    targets["chooser field"] = program.find("text", parent=chooser)
    targets["scroll bar"] = next(
        p for p in program.paths if program.roles.get(p) == "scroll bar"
        and program.property(p, "Value", "MaximumValue") >= 1)
    page = targets["page text"]
    page_length = program.property(page, "Text", "CharacterCount")
    field = targets["chooser field"]
    failures = []
    for what, target, face, member, signature, values, expected in KNOWN:
        interface = face if "." in face else ATSPI + face
        got, _ = program.outcome(targets[target], interface, member, signature, values)
        if got != expected:
            failures.append("%s: %s, not %s" % (what, got, expected))
    # What the answered ones did.
    if program.property(targets["scroll bar"], "Value", "CurrentValue") != 1.0:
        failures.append("the scroll bar's value did not become 1")
    if program.property(ROOT, "Application", "Id") != 7:
        failures.append("the application's id did not become 7")
    if program.property(page, "Text", "CharacterCount") != page_length:
        failures.append("the read-only page's text changed")
    now = program.call(field, ATSPI + "Text", "GetText", GLib.Variant("(ii)", (0, -1)),
                       "known")[0]
    if now != " abQuake":
        failures.append("the chooser's field holds %r, not ' abQuake'" % now[:40])
    failures += field_calls(program, field)
    failures += modal_box(program, page)
    if failures:
        raise AssertionError("\n".join(failures))
    print("%d calls that Qt's adaptor could not take: answered as they should"
          % (len(KNOWN) + len(FIELD)), flush=True)


def modal_box(program, page):
    """An action that opens an error box is answered before the box; while
    the box is open nothing behind it can be changed; once it is closed, it can."""
    failures = []
    book = program.find("menu item", "API for Visual C++")
    start = time.monotonic()
    got, values = program.outcome(book, ATSPI + "Action", "DoAction", "i", (0,))
    if (got, values) != ("ok", (True,)) or time.monotonic() - start > 1.0:
        failures.append("a menu item that opens an error box: %s %s after %.1f s"
                        % (got, values, time.monotonic() - start))
    program.wait_for("the error box", program.boxes)
    got, _ = program.outcome(page, ATSPI + "Component", "GrabFocus")
    if got != "Failed":
        failures.append("focus taken behind an error box: %s" % got)
    program.close_boxes()
    got, _ = program.outcome(page, ATSPI + "Component", "GrabFocus")
    if got != "ok":
        failures.append("focus refused with no box open: %s" % got)
    return failures


def fuzz(program, rng, calls, seconds):
    """Random calls, each interface in turn about equally often; returns how many."""
    maker = Calls(rng)
    end = time.monotonic() + seconds if seconds else None
    others = ["/org/a11y/atspi/cache", "/org/a11y/atspi/registry/deviceeventcontroller",
              "/org/a11y/atspi/accessible", "/", "/org/a11y/atspi", PREFIX + "0",
              PREFIX + "1", PREFIX + "4294967295", PREFIX + "x", PREFIX + "2147483650/1",
              PREFIX + "null", PREFIX + "root/x"]
    sent = 0
    while (end is None and sent < calls) or (end is not None and time.monotonic() < end):
        if sent % 1000 == 0:
            program.refresh()
        sent += 1
        if program.closers and rng.random() < 0.01:
            # Someone closes an error box now and then.
            try:
                program.call(rng.choice(program.closers), ATSPI + "Action", "DoAction",
                             GLib.Variant("(i)", (0,)), "closing a box")
            except GLib.Error:
                pass
            continue
        # An interface, then an object that has it: each interface gets its
        # share of calls however few objects have it.
        face = rng.choice(sorted(program.having))
        path = rng.choice(program.having[face]) if rng.random() < 0.95 \
            else rng.choice(program.paths + others)
        call = maker.make(path, face, program.sizes.get(path))
        if call[2] == "DoAction" and program.names.get(path) in NOT_PRESSED:
            continue
        if rng.random() < 0.02:
            program.send_without_reply(*call)
            continue
        try:
            program.call(*call)
        except GLib.Error:
            pass
    return sent


def memory_kib(pid):
    """The program's resident memory now and at its peak."""
    with open("/proc/%d/status" % pid) as status:
        fields = dict(line.split(":", 1) for line in status)
    return int(fields["VmRSS"].split()[0]), int(fields["VmHWM"].split()[0])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("sdk")
    parser.add_argument("--calls", type=int, default=20000)
    parser.add_argument("--seconds", type=float, default=0)
    parser.add_argument("--seed", default=str(FIXED_SEED))
    parser.add_argument("--outcomes", action="store_true")
    options = parser.parse_args()
    seed = random.SystemRandom().randrange(2**32) if options.seed == "random" \
        else int(options.seed)
    print("seed", seed, flush=True)
    log = tempfile.TemporaryFile()
    program = None
    try:
        program = Program(os.path.abspath(options.program), options.sdk, log)
        known_calls(program)
        started = time.monotonic()
        sent = fuzz(program, random.Random(seed), options.calls, options.seconds)
        took = time.monotonic() - started
        rss, peak = memory_kib(program.process.pid)
        program.exit()
    except AssertionError as failure:
        print("FAIL (seed %d): %s" % (seed, failure), flush=True)
        if program:
            program.stop()
        log.seek(0)
        lines = log.read().decode(errors="replace").splitlines()
        print("The program's last output:", *lines[-150:], sep="\n", flush=True)
        return 1
    print("%d random calls sent in %.1f s, %d calls in all; %d answered with an error, "
          "none unanswered; %d answered after more than 100 ms, the slowest after %.1f ms (%s); "
          "the program held %d MiB at the end, %d MiB at its peak"
          % (sent, took, program.count, program.errors, program.late, program.slowest[0] * 1000,
             " ".join(str(x) for x in program.slowest[1][1:]), rss // 1024, peak // 1024),
          flush=True)
    for late, calls in program.lates:
        print("answered after %.1f ms; the last calls:" % (late * 1000))
        for call in calls:
            print("  %d %s %s %s.%s %s" % call)
    if options.outcomes:
        for key, n in sorted(program.outcomes.items(), key=str):
            print(n, *key)
    program.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
