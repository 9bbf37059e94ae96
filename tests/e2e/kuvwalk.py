"""Drives the real program as a person does: its own X server with a window manager, real pointer
and key input through xdotool, and checks on what a person would see (screenshot pixels), on the
journal the program writes, on the files it saves and on whether the process lives.

A walk is a Python file beside this one, run by ctest as
    python3 WALK.py --program PATH/kuv --out OUTDIR
Each walk makes one Walk and calls its steps; a failed check raises WalkFailure and the walk exits 1
with the step that failed, the screenshots taken so far and the program's output kept in OUTDIR.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
import traceback

# Long enough for the sanitizer build on a two-core machine that runs other tests at the same time.
DEFAULT_TIMEOUT = 60.0
SCREEN = (1600, 1000)


class WalkFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise WalkFailure(message)


class Shot:
    """A screenshot of the whole screen as 8-bit RGB, with the few pixel questions walks ask."""

    def __init__(self, rgb, width, height):
        self.data = rgb
        self.width, self.height = width, height
        self.stride = 3 * width
        check(len(rgb) == self.stride * height, "the screenshot has the screen's size")

    def pixel(self, x, y):
        i = y * self.stride + 3 * x
        return tuple(self.data[i:i + 3])

    def region(self, rect):
        """Yields (x, y, (r, g, b)) over rect = (left, top, right, bottom), right and bottom excluded."""
        left, top, right, bottom = clamp_rect(rect, self.width, self.height)
        for y in range(top, bottom):
            row = self.data[y * self.stride + 3 * left:y * self.stride + 3 * right]
            for i in range(0, len(row), 3):
                yield left + i // 3, y, (row[i], row[i + 1], row[i + 2])

    def count(self, rect, predicate):
        return sum(1 for _, _, rgb in self.region(rect) if predicate(rgb))

    def count_dark(self, rect, limit=100):
        return self.count(rect, lambda rgb: max(rgb) < limit)

    def count_differing(self, other, rect, tolerance=24):
        """Pixels of rect that differ between two screenshots by more than tolerance in any channel."""
        left, top, right, bottom = clamp_rect(rect, self.width, self.height)
        differing = 0
        for y in range(top, bottom):
            a = self.data[y * self.stride + 3 * left:y * self.stride + 3 * right]
            b = other.data[y * other.stride + 3 * left:y * other.stride + 3 * right]
            if a == b:
                continue
            differing += sum(1 for i in range(0, len(a), 3)
                             if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]),
                                    abs(a[i + 2] - b[i + 2])) > tolerance)
        return differing


def clamp_rect(rect, width, height):
    left, top, right, bottom = (int(v) for v in rect)
    return max(0, left), max(0, top), min(width, right), min(height, bottom)


class Window:
    def __init__(self, wid, x, y, width, height, title):
        self.id = wid
        self.x, self.y, self.width, self.height = x, y, width, height
        self.title = title

    @property
    def rect(self):
        return (self.x, self.y, self.x + self.width, self.y + self.height)

    def centre(self):
        return (self.x + self.width // 2, self.y + self.height // 2)

    def __repr__(self):
        return f"Window({self.id}, {self.x},{self.y} {self.width}x{self.height}, {self.title!r})"


class Walk:
    """One walk: its X server, window manager, program runs, home folder and output folder."""

    def __init__(self, name, argv=None):
        parser = argparse.ArgumentParser()
        parser.add_argument("--program", required=True)
        parser.add_argument("--out", required=True)
        args = parser.parse_args(argv)
        self.name = name
        self.program = os.path.abspath(args.program)
        self.out = os.path.abspath(args.out)
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.home = os.path.join(self.out, "home")
        for sub in ("config", "data", "cache", "files"):
            os.makedirs(os.path.join(self.home, sub))
        self.files = os.path.join(self.home, "files")
        self.log = open(os.path.join(self.out, "walk.log"), "w")
        self.process = None
        self.writers = []
        self.runs = 0
        self.shots = 0
        self.xvfb = None
        self.wm = None
        self.display = None

    # The X server and window manager -------------------------------------------------------------

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        # A key held for a moment (Escape to stop a run) must not repeat because a busy machine let
        # the release through late: keys repeat only once held for two seconds.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp", "-ardelay", "2000"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.out, "xvfb.log"), "w"))
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        check(number.isdigit(), "the X server did not start")
        self.display = ":" + number
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "QT_QPA_PLATFORM": "xcb",
            # The walks judge what is seen; leaks at exit are the unit tests' business. Any other
            # sanitizer report ends the program and the walk reads it from the program's output.
            "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0",
            "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
            "LP_NUM_THREADS": "0",
        })
        self.env.pop("QT_QPA_PLATFORMTHEME", None)
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(self.out, "wm.log"), "w"))
        # The window manager shows no window of its own to wait for; it is up well within this.
        time.sleep(1.0)
        return self

    def __exit__(self, kind, value, tb):
        for writer in self.writers:
            writer.wait()
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for proc in (self.wm, self.xvfb):
            if proc is not None and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        self.log.close()
        return False

    # The program ---------------------------------------------------------------------------------

    def start(self, *files, extra_args=()):
        """Starts the program with the given arguments; waits for its first window."""
        check(self.process is None or self.process.poll() is not None,
              "the program is already running")
        self.runs += 1
        self.stdout_path = os.path.join(self.out, f"program-{self.runs}.out")
        self.stderr_path = os.path.join(self.out, f"program-{self.runs}.err")
        self.note(f"start {' '.join([*files, *extra_args])}")
        self.process = subprocess.Popen([self.program, *extra_args, *files], env=self.env,
                                        cwd=self.files, stdout=open(self.stdout_path, "w"),
                                        stderr=open(self.stderr_path, "w"))
        return self

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def check_alive(self, what):
        check(self.alive(), f"{what}: the program has ended (exit {self.process.returncode}); "
                            f"its output:\n{self.program_errors()}")
        self.check_no_sanitizer_report(what)

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise WalkFailure(f"the program did not quit within {timeout} s")

    def program_errors(self):
        try:
            with open(self.stderr_path, errors="replace") as f:
                return f.read()[-4000:]
        except OSError:
            return ""

    def check_no_sanitizer_report(self, what):
        text = self.program_errors()
        check("ERROR: AddressSanitizer" not in text and "runtime error:" not in text,
              f"{what}: a sanitizer reported a fault:\n{text}")

    def journal(self):
        path = os.path.join(self.home, "data", "KuV", "Journal.txt")
        try:
            with open(path, encoding="mac_roman") as f:
                return f.read()
        except OSError:
            return ""

    def file(self, name):
        return os.path.join(self.files, name)

    # Windows -------------------------------------------------------------------------------------

    def windows(self, untitled=False):
        """The program's visible top-level windows that carry a title (with untitled, those without
        one too, as alerts are), with their client areas' places on the screen (the window
        manager's frame excluded)."""
        found = []
        if untitled:
            ids = self._xdotool("search", "--onlyvisible", "--class", os.path.basename(self.program),
                                ok_codes=(0, 1)) or ""
        else:
            ids = self._xdotool("search", "--onlyvisible", "--name", ".", ok_codes=(0, 1)) or ""
        for wid in ids.split():
            info = subprocess.run(["xwininfo", "-id", wid], env=self.env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
            if info.returncode != 0:
                continue
            values = {}
            for line in info.stdout.splitlines():
                key, _, value = line.strip().partition(":")
                values[key] = value.strip()
            title = re.search(r'"(.*)"', info.stdout.splitlines()[1] if len(info.stdout.splitlines()) > 1 else "")
            title = title.group(1) if title else ""
            if values.get("Map State") != "IsViewable" or "Override Redirect State: yes" in info.stdout:
                continue
            if not title and not untitled:
                continue
            found.append(Window(wid, int(values["Absolute upper-left X"]),
                                int(values["Absolute upper-left Y"]), int(values["Width"]),
                                int(values["Height"]), title))
        return found

    def popups(self):
        """The menus and other windows on screen that the window manager does not frame (they are
        right under the root): (id, left, top, width, height) each."""
        ids = self._xdotool("search", "--onlyvisible", "--maxdepth", "1", "--class", ".", ok_codes=(0, 1)) or ""
        found = []
        for wid in ids.split():
            info = subprocess.run(["xwininfo", "-id", wid], env=self.env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True).stdout
            values = dict((k.strip(), v.strip()) for k, _, v in (line.partition(":") for line in info.splitlines()))
            if "Width" in values:
                found.append((wid, int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                              int(values["Width"]), int(values["Height"])))
        return found

    def find_window(self, title_pattern):
        pattern = re.compile(title_pattern)
        for window in self.windows():
            if pattern.search(window.title):
                return window
        return None

    def find_window_by_id(self, wid):
        for window in self.windows():
            if window.id == wid:
                return window
        return None

    def wait_window(self, title_pattern, timeout=DEFAULT_TIMEOUT):
        """Waits until a visible window whose title matches appears and its size settles."""
        window = self.wait_for(lambda: self.find_window(title_pattern), timeout,
                            f"a window titled /{title_pattern}/")
        time.sleep(0.3)
        return self.find_window(title_pattern) or window

    def wait_no_window(self, title_pattern, timeout=DEFAULT_TIMEOUT):
        self.wait_for(lambda: self.find_window(title_pattern) is None, timeout,
                   f"no window titled /{title_pattern}/")

    def wait_closed(self, window, timeout=DEFAULT_TIMEOUT):
        """Waits until the window, titled or not (an alert), is no longer on screen."""
        self.wait_for(lambda: all(w.id != window.id for w in self.windows(untitled=not window.title)), timeout,
                      f"the window {window.title!r} to close")

    def active_window(self):
        wid = self.active_id()
        return self.find_window_by_id(wid) if wid else None

    def active_id(self):
        """The id of the window the window manager has made the active one, or None."""
        wid = self._xdotool("getactivewindow", ok_codes=(0, 1))
        return wid.strip() if wid else None

    def cpu_seconds(self):
        """The processor time the program has used so far, user and system."""
        with open(f"/proc/{self.process.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def check_idle(self, what, limit=0.25):
        """The program uses little of a processor over two seconds with no input: it is not, for
        example, passing the focus between two windows."""
        time.sleep(1.0)
        before = self.cpu_seconds()
        time.sleep(2.0)
        used = (self.cpu_seconds() - before) / 2.0
        self.note(f"idle: {used:.1%} of a processor ({what})")
        check(used < limit, f"{what}: the program keeps busy at {used:.0%} of a processor with no input")

    def activate(self, window, timeout=10):
        """Asks the window manager to make the window the active one and waits until it is: on a
        busy machine the focus can come a while after the request, and keys sent before then go
        to another window. Says whether it came."""
        deadline = time.monotonic() + timeout
        while True:
            self._xdotool("windowactivate", "--sync", window.id, ok_codes=(0, 1))
            time.sleep(0.2)
            if self.active_id() == window.id:
                return True
            if time.monotonic() > deadline:
                self.note(f"the window {window.title!r} did not become the active one in {timeout} s")
                return False
            time.sleep(0.5)

    def close_window(self, window, timeout=30):
        """Closes a window with the window manager's close key, as a person does: the key goes only
        to that window once it is the active one (a busy machine can take a while to hand it the
        focus), and again only while it still is and stays open."""
        deadline = time.monotonic() + timeout

        def is_open():
            return any(w.id == window.id for w in self.windows(untitled=not window.title))

        while is_open():
            if time.monotonic() > deadline:
                active = self.active_id()
                raise WalkFailure(f"waited {timeout} s for the window {window.title!r} to close; the active "
                                  f"window is {active}; windows: {self.windows(untitled=True)}")
            if not self.activate(window, 5):
                continue
            self.key("alt+F4")
            settle_until = time.monotonic() + 5
            while is_open() and time.monotonic() < min(settle_until, deadline):
                time.sleep(0.2)

    # Input ---------------------------------------------------------------------------------------

    def pointer_to(self, x, y):
        """Puts the pointer at (x, y) and waits until it is there. xdotool's --sync waits for the
        pointer to leave where it was, which never happens when it is already at (x, y): it then
        gives up only after some fifteen seconds, so the move is left out."""
        where = self._xdotool("getmouselocation", "--shell", ok_codes=(0, 1)) or ""
        if f"X={x}\nY={y}\n" not in where:
            self._xdotool("mousemove", "--sync", str(x), str(y))

    def move(self, x, y):
        self.pointer_to(x, y)
        self.settle()

    def click(self, x, y, button=1):
        self.note(f"click {x} {y} {button}")
        self.pointer_to(x, y)
        self._xdotool("click", str(button))
        self.settle()

    def click_held(self, x, y, seconds=0.3):
        """A click as a hand makes it: the button held a moment before it is let go, long enough for
        the program's tracking to run while it is down."""
        self.note(f"held click {x} {y} {seconds}")
        self.pointer_to(x, y)
        self._xdotool("mousedown", "1")
        time.sleep(seconds)
        self._xdotool("mouseup", "1")
        self.settle()

    def dclick(self, x, y):
        self.note(f"double click {x} {y}")
        self.pointer_to(x, y)
        self._xdotool("click", "--repeat", "2", "--delay", "80", "1")
        self.settle()

    def drag(self, x1, y1, x2, y2, steps=8):
        """A slow drag, as a hand makes it: press, several moves, release."""
        self.note(f"drag {x1} {y1} {x2} {y2}")
        self.pointer_to(x1, y1)
        self._xdotool("mousedown", "1")
        for i in range(1, steps + 1):
            self.pointer_to(x1 + (x2 - x1) * i // steps, y1 + (y2 - y1) * i // steps)
            time.sleep(0.03)
        self._xdotool("mouseup", "1")
        self.settle()

    def key(self, *keys):
        self.note(f"key {' '.join(keys)}")
        self._xdotool("key", "--delay", "80", *keys)
        self.settle()

    def type(self, text):
        self.note(f"type {text!r}")
        self._xdotool("type", "--delay", "40", text)
        self.settle()

    def settle(self, seconds=0.25):
        """Lets the program take the input in before the next step looks at the screen."""
        time.sleep(seconds)

    # Screenshots ---------------------------------------------------------------------------------

    def shot(self, name, keep=True):
        """The whole screen now; kept as OUTDIR/name.png for a person to look at."""
        self.shots += 1
        rgb = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], check=True, env=self.env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        shot = Shot(rgb, *SCREEN)
        if keep:
            self.keep(shot, name)
        return shot

    def keep(self, shot, name):
        path = os.path.join(self.out, f"{name}.png")
        writer = subprocess.Popen(["convert", "-size", f"{shot.width}x{shot.height}", "-depth", "8", "rgb:-", path],
                                  stdin=subprocess.PIPE,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        writer.stdin.write(shot.data)
        writer.stdin.close()
        self.writers.append(writer)
        self.note(f"shot {name}.png")

    def wait_screen(self, name, predicate, timeout=DEFAULT_TIMEOUT, what="the screen to change"):
        """Takes screenshots until predicate(shot) holds; the last one is kept under name."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.shot(name, keep=False)
            if predicate(shot):
                self.keep(shot, name)
                return shot
            if time.monotonic() > deadline:
                self.keep(shot, name)
                raise WalkFailure(f"waited {timeout} s for {what} (see {name}.png)")
            time.sleep(0.3)

    # Helpers -------------------------------------------------------------------------------------

    def note(self, text):
        self.log.write(f"{time.monotonic():.2f} {text}\n")
        self.log.flush()

    def wait_for(self, probe, timeout, what):
        """Waits until probe() answers something true, and answers it."""
        deadline = time.monotonic() + timeout
        while True:
            value = probe()
            if value:
                return value
            if self.process is not None and self.process.poll() is not None and what.startswith("a window"):
                raise WalkFailure(f"waiting for {what}: the program ended (exit "
                                  f"{self.process.returncode}); its output:\n{self.program_errors()}")
            if time.monotonic() > deadline:
                raise WalkFailure(f"waited {timeout} s for {what}; windows: {self.windows()}")
            time.sleep(0.2)

    def wait_at_rest(self, wid, what, still=1.0, timeout=20):
        """Waits until the window's place and size have held for still seconds, and answers it: a
        window may be shown at one place and moved or grown at once."""
        seen = {"frame": None, "since": 0.0}

        def probe():
            window = self.find_window_by_id(wid)
            frame = window and (window.x, window.y, window.width, window.height)
            if frame != seen["frame"]:
                seen.update(frame=frame, since=time.monotonic())
                return None
            return window if window and time.monotonic() - seen["since"] >= still else None
        return self.wait_for(probe, timeout, what)

    def _xdotool(self, *args, ok_codes=(0,)):
        result = subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        if result.returncode not in ok_codes:
            raise WalkFailure(f"xdotool {' '.join(args)} failed ({result.returncode})")
        return result.stdout if result.returncode == 0 else None


def run(name, body):
    """Runs one walk's body and turns its outcome into the exit code ctest reads."""
    started = time.monotonic()
    try:
        with Walk(name) as walk:
            body(walk)
    except WalkFailure as failure:
        print(f"walk {name}: FAILED: {failure}")
        traceback.print_exc(limit=3)
        return 1
    except Exception:
        print(f"walk {name}: ERROR")
        traceback.print_exc()
        return 1
    print(f"walk {name}: passed in {time.monotonic() - started:.1f} s")
    return 0
