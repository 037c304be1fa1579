#!/usr/bin/env python3
"""Screenshots of the real program under Xvfb: the sign-in window, the main frame with its home
sheet after the demo operator has signed in, its first menu dropped down, and a work sheet opened
from the home sheet's function list. Run under xvfb-run (the test does, once per screen size):

    xvfb-run -a -s "-screen 0 1280x1024x24" python3 screenshots_under_xvfb.py <source> <build> <out> [<suffix>]

Each picture's name ends with the suffix (for instance "_1280x1024") when one is given.

A demo installation is made with scripts/install-demo in a fresh folder; the password is typed
through the X server's test extension (libXtst, called with ctypes). Exit code 77 when a tool is
missing (the test is then skipped), 1 when a step does not come.
"""
import ctypes
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time


def wait_for(log, fields, seconds=30):
    until = time.time() + seconds
    while time.time() < until:
        if os.path.exists(log):
            with open(log, encoding="utf-8") as f:
                for line in f:
                    if line.split("\t")[: len(fields)] == fields:
                        return True
        time.sleep(0.1)
    return False


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Display:
    """The keyboard and mouse of the X server, and the one thing a window manager would do here:
    maximize."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                        ctypes.POINTER(ctypes.c_uint)]
        self.x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        self.x11.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                               ctypes.c_uint, ctypes.c_uint]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display")

    def maximize_largest(self):
        """Gives the largest window on the screen the whole screen, as a window manager maximizes."""
        root = self.x11.XDefaultRootWindow(self.display)
        r, p = ctypes.c_ulong(), ctypes.c_ulong()
        children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self.x11.XQueryTree(self.display, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children), ctypes.byref(n))
        screen = XWindowAttributes()
        self.x11.XGetWindowAttributes(self.display, root, ctypes.byref(screen))
        best, area = None, 0
        for i in range(n.value):
            a = XWindowAttributes()
            self.x11.XGetWindowAttributes(self.display, children[i], ctypes.byref(a))
            if a.map_state == 2 and a.width * a.height > area:  # IsViewable
                best, area = children[i], a.width * a.height
        if children:
            self.x11.XFree(children)
        if best:
            self.x11.XMoveResizeWindow(self.display, best, 0, 0, screen.width, screen.height)
            self.x11.XFlush(self.display)

    def press(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.05)

    def click(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.1)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.05)


def shot(path):
    time.sleep(0.8)  # let the window paint
    subprocess.run(["import", "-window", "root", path], check=True)


def main():
    source, build, out = sys.argv[1:4]
    suffix = sys.argv[4] if len(sys.argv) > 4 else ""
    if not shutil.which("import") or not os.environ.get("DISPLAY"):
        return 77
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="repairdesk-xvfb-")
    try:
        shop = os.path.join(work, "shop")
        subprocess.run([os.path.join(source, "scripts", "install-demo"), build, shop], check=True)
        # The demo's reminder switches would open the reminders window over the frame, which only
        # a click on its own button closes: they are off here (the scripted runs show the window).
        con = sqlite3.connect(os.path.join(shop, "vnkqxmr80demo.db"))
        con.execute("UPDATE vn_qxqp_car_repair_xxtx SET io = 'f'")
        con.commit()
        con.close()
        log = os.path.join(work, "forms.log")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", HOME=work, FORMS_LOG=log)
        env.pop("ODBCSYSINI", None)
        env.pop("ODBCINI", None)
        program = subprocess.Popen([os.path.join(build, "bin", "repairdesk")], cwd=shop, env=env)
        try:
            keys = Display()
            if not wait_for(log, ["open", "w_login_mr"]):
                print("the sign-in window did not open", file=sys.stderr)
                return 1
            shot(os.path.join(out, "sign_in_xvfb%s.png" % suffix))
            for digit in "123456":
                keys.press(digit)
            keys.press("Return")
            if not wait_for(log, ["open", "w_main_navig_mr"]):
                print("the main frame did not open", file=sys.stderr)
                return 1
            keys.maximize_largest()  # the frame asks to be maximized; here no window manager does it
            shot(os.path.join(out, "frame_home_xvfb%s.png" % suffix))
            keys.click(40, 8)  # 系统管理, the first entry of the menu bar
            shot(os.path.join(out, "menu_xvfb%s.png" % suffix))
            keys.press("Escape")
            # 库存查询, the last row of the first module's function list (its place does not depend
            # on the screen's size): a sheet of the frame.
            keys.click(370, 679)
            if not wait_for(log, ["open", "w_car_kucun_case_search"], 10):
                print("the work sheet did not open", file=sys.stderr)
                return 1
            shot(os.path.join(out, "sheet_xvfb%s.png" % suffix))
        finally:
            program.kill()
            program.wait()
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
