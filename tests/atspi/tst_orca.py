#!/usr/bin/python3
"""What the Orca screen reader says over the tutorial: Debian's own Orca with
speech-dispatcher and espeak-ng (speaking into a null sound device), driven
from the keyboard as a blind user drives it, its words read from its log.

Usage: tst_orca.py PROGRAM SDK_DIR (under with-x11 and with-atspi)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEADLINE = 20.0  # for each step; a step takes well under a second

# The tour, in order: what is done, the keys pressed ("" for none), the words
# Orca must then say in that order, and words it must not say meanwhile.
# A key is pressed only once the words of the step before it have been said.
START = ("the start", "", ["Voxtra 3D Engine Tutorial frame", "Introduction page tab"], [])
TOUR = [
    # The top strip counts its ten tabs, not the scroll arrows beside them.
    ("Where Am I on the top strip", "KP_Enter",
     ["page tab list", "Introduction page tab", "1 of 10"], []),
    ("Tab to the page text", "Tab", ["Introduction read only text"], []),
    ("Ctrl+Tab onto the next page's text", "ctrl+Tab", ["Programming Book read only text"], []),
    ("Tab to See Content", "Tab", ["See Content push button"], []),
    # The desktop has nothing that opens the book (the program runs with no
    # document opener on its PATH); the error box is read whole.
    ("Enter on See Content", "Return",
     ["alert", "No program on this computer opens book\\book.doc (RTF document).",
      "OK push button"], []),
    # (Space, not Enter: Enter closes the box on its press, and Qt 6.4's
    # screen-reader bridge, which holds each key until the screen reader has
    # seen it, then drops the release meant for the box without freeing it.)
    ("Space closes the error box", "space",
     ["Voxtra 3D Engine Tutorial frame", "See Content push button"], []),
    ("About from the menu", "menu About",
     ["About dialog", "About Voxtra 3D Engine - Copyright (c) 1997-2002 Voxtra Software Inc.",
      "OK push button"], []),
    ("Enter closes About", "Return",
     ["Voxtra 3D Engine Tutorial frame", "See Content push button"], []),
    # Ctrl+Tab lands on the sub-page's tab of Demos: both are named.
    ("Ctrl+Tab onto Demos", "ctrl+Tab", ["Voxtra Quake 3 page tab", "Sub-page of Demos"], []),
    ("Tab to the sub-page's text", "Tab", ["Demos, Voxtra Quake 3 read only text"], []),
    # The chooser says what it chooses, and its text once.
    ("Tab to the chooser", "Tab",
     ["Screenshot of Voxtra Quake 3 editable combo box", "See VQ3 Imgs"], ["selected"]),
    ("Down in the chooser", "Down", ["Quake3_1"], []),
    ("Down again", "Down", ["Quake3_2"], []),
    ("Up", "Up", ["Quake3_1"], []),
    ("Down", "Down", ["Quake3_2"], []),
    ("Down to the third", "Down", ["Quake3_3"], []),
    ("Tab to Launch Demo", "Tab", ["Launch Demo push button"], []),
    ("Tab to See Image", "Tab", ["See Image push button"], []),
    # The viewer says which screenshot it shows, by the chooser's item.
    ("See Image", "space", ["Tutorial - Internal Viewer frame", "Quake3_3"], ["bmps"]),
    ("back to the tutorial window", "activate Voxtra 3D Engine Tutorial",
     ["Voxtra 3D Engine Tutorial frame", "See Image push button"], []),
    ("Shift+Tab to Launch Demo", "shift+Tab", ["Launch Demo push button"], []),
    ("Shift+Tab to the chooser", "shift+Tab",
     ["Screenshot of Voxtra Quake 3 editable combo box", "Quake3_3"], []),
    ("Down to the fourth", "Down", ["Quake3_4"], []),
    ("Tab to Launch Demo again", "Tab", ["Launch Demo push button"], []),
    ("Tab to See Image again", "Tab", ["See Image push button"], []),
    ("See Image with the viewer open", "space",
     ["Tutorial - Internal Viewer frame", "Quake3_4"], ["bmps"]),
]
# Never said anywhere: the unnamed page stacks of the notebooks.
NEVER = ["layered pane"]

UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*[\[{]")


class Speech:
    """What Orca has said so far, read from its debug log as it grows."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.heard = []
        self.sent_to_speech_dispatcher = False

    def read(self):
        try:
            with open(self.path, errors="replace") as log:
                log.seek(self.offset)
                chunk = log.read()
                self.offset = log.tell()
        except FileNotFoundError:
            return
        lines = (self.partial + chunk).split("\n")
        self.partial = lines.pop()
        for line in lines:
            match = UTTERANCE.search(line)
            if match:
                self.heard.append(match.group(1).strip())
            elif "SPEECH DISPATCHER: Speaking" in line:
                self.sent_to_speech_dispatcher = True


def said_in_order(utterances, words):
    """Whether the utterances hold each of the words, in order."""
    text = " | ".join(utterances)
    at = 0
    for w in words:
        found = text.find(w, at)
        if found < 0:
            return False
        at = found + len(w)
    return True


class SpeechServerEnded(Exception):
    """speech-dispatcher ended under Orca. Debian's 0.11.4 server now and
    then dies of a race of its own (a NULL speaking module in its speak
    queue, about once in a few hundred of these tours); it talks to Orca
    alone, so nothing of the program can cause that."""


def wait_for(what, condition, seen, timeout=DEADLINE, speech_server=None):
    end = time.monotonic() + timeout
    while not condition():
        if speech_server and speech_server.poll() is not None:
            raise SpeechServerEnded("status %d" % speech_server.returncode)
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for %s; heard %r" % (what, seen()))
        time.sleep(0.02)


class Desktop:
    """Speech-dispatcher, Orca and the program, each in a folder of its own."""

    def __init__(self, tmp):
        self.tmp = tmp
        self.processes = []
        home = os.path.join(tmp, "home")
        os.makedirs(home)
        # espeak-ng speaks through ALSA into nothing: no sound card needed.
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        config = os.path.join(tmp, "speechd")
        os.makedirs(os.path.join(config, "modules"))
        shutil.copy("/etc/speech-dispatcher/modules/espeak-ng.conf", os.path.join(config, "modules"))
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write('LogDir "%s"\nAudioOutputMethod "alsa"\n'
                    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultModule espeak-ng\nDefaultLanguage "en"\n' % tmp)
        socket = os.path.join(tmp, "speechd.sock")
        self.env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        GSETTINGS_BACKEND="memory", SPEECHD_ADDRESS="unix_socket:" + socket)
        self.speech_server = self.start(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
                    "--communication-method", "unix_socket", "--socket-path", socket,
                    "--pid-file", os.path.join(tmp, "speechd.pid"), "--log-dir", tmp])
        wait_for("speech-dispatcher's socket", lambda: os.path.exists(socket), lambda: [])
        log = os.path.join(tmp, "orca.log")
        self.speech = Speech(log)
        self.orca = self.start(["/usr/bin/python3", os.path.join(HERE, "run-orca.py"), log,
                                "--user-prefs", os.path.join(tmp, "orca")])

    def start(self, command, **kwargs):
        kwargs.setdefault("env", self.env)
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(self.tmp, "stderr.log"), "a"), **kwargs)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def tour(program, sdk, tmp):
    """The tour over a fresh desktop in tmp; raises AssertionError on the
    first step where Orca says what it should not, or not what it should."""
    desktop = Desktop(tmp)
    speech = desktop.speech

    def heard_since(mark):
        speech.read()
        return speech.heard[mark:]

    def wait(what, condition, seen, **kwargs):
        wait_for(what, condition, seen, speech_server=desktop.speech_server, **kwargs)

    try:
        wait("Orca to start", lambda: heard_since(0) or desktop.orca.poll() is not None,
             lambda: heard_since(0), timeout=60)
        if desktop.orca.poll() is not None:
            raise AssertionError("Orca ended at start with status %d" % desktop.orca.returncode)

        # No document opener on the program's PATH, so that nothing opens the
        # book on any machine.
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   PATH=os.path.join(tmp, "no-programs"))
        tutorial = desktop.start([program], cwd=sdk, env=env)

        for what, keys, words, unwanted in [START] + TOUR:
            mark = len(heard_since(0))
            started = time.monotonic()
            act(keys)
            wait('"%s": %s' % (what, " ... ".join(words)),
                 lambda: said_in_order(heard_since(mark), words) or tutorial.poll() is not None,
                 lambda: heard_since(mark))
            if tutorial.poll() is not None:
                raise AssertionError("the program ended at %r with status %d"
                                     % (what, tutorial.returncode))
            said = heard_since(mark)
            for word in unwanted:
                if word in " | ".join(said):
                    raise AssertionError('"%s": %r said; heard %r' % (what, word, said))
            print("ok %5.2f s  %-40s %s" % (time.monotonic() - started, what, " | ".join(said)))

        # Orca stays attached to the end: the program ends cleanly.
        choose_from_menu("Exit")
        wait("the program to end", lambda: tutorial.poll() is not None, lambda: [])
        if tutorial.returncode != 0:
            raise AssertionError("the program ended with status %d" % tutorial.returncode)

        everything = heard_since(0)
        for word in NEVER:
            if any(word in u for u in everything):
                raise AssertionError("%r said; heard %r" % (word, everything))
        if not speech.sent_to_speech_dispatcher:
            raise AssertionError("Orca spoke nothing through speech-dispatcher")
    except AssertionError:
        # An utterance cut short by the server's end may come first.
        if desktop.speech_server.poll() is not None:
            raise SpeechServerEnded("status %d" % desktop.speech_server.returncode)
        raise
    finally:
        desktop.stop()


def main():
    program, sdk = os.path.abspath(sys.argv[1]), sys.argv[2]
    for attempt in (1, 2):
        tmp = tempfile.mkdtemp(prefix="voxtra-orca-")
        try:
            tour(program, sdk, tmp)
        except SpeechServerEnded as e:
            print("speech-dispatcher ended under Orca (%s); its logs are in %s" % (e, tmp))
            if attempt == 1:
                print("the tour once more, on a fresh desktop")
                continue
            return 1
        except AssertionError as e:
            print("FAIL:", e)
            print("Orca's log and the helpers' output are in", tmp)
            return 1
        shutil.rmtree(tmp, ignore_errors=True)
        print("PASS")
        return 0


def act(keys):
    """Presses keys as a person does, or acts through the desktop."""
    if not keys:
        return
    if keys.startswith("activate "):
        # A click on the window's title bar, as far as the window manager and
        # the program are concerned.
        subprocess.run(["xdotool", "search", "--name", "^%s$" % keys[len("activate "):],
                        "windowactivate"], check=True)
    elif keys.startswith("menu "):
        choose_from_menu(keys[len("menu "):])
    else:
        subprocess.run(["xdotool", "key", keys], check=True)


def choose_from_menu(item):
    """Chooses a menu item through its action, as a screen reader can do.

    (Alt and a letter typed within a millisecond, as xdotool types them,
    race Qt 6.4's screen-reader bridge: it holds each key until the screen
    reader has seen it, and the Alt press it hands on late turns the menu
    bar's keyboard mode off again. People type slower than that.)"""
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    menus = (Atspi.Role.APPLICATION, Atspi.Role.FRAME, Atspi.Role.MENU_BAR, Atspi.Role.MENU,
             Atspi.Role.POPUP_MENU,
             Atspi.Role.MENU_ITEM)

    def walk(acc):
        yield acc
        for i in range(acc.get_child_count()):
            child = acc.get_child_at_index(i)
            if child is not None and child.get_role() in menus:
                yield from walk(child)

    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "voxtra-tutorial":
            for acc in walk(app):
                if acc.get_role() == Atspi.Role.MENU_ITEM and acc.get_name() == item:
                    acc.do_action(0)
                    return
    raise AssertionError("no menu item " + item)


if __name__ == "__main__":
    sys.exit(main())
