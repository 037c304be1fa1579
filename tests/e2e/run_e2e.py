#!/usr/bin/env python3
"""Runs the real program on a script of steps (FORMS_SCRIPT) in a fresh demo installation and
checks what it did. One end-to-end test is a script and, optionally, a file of checks:

    run_e2e.py --source <repo> --build <build> --out <folder> --script road.script
               [--checks road_checks.py] [--timeout-ms 10000] [--ini section.key=value ...]
               [--postgresql [--own-cluster]] [--sms-gateway] [--fails-at <line>] [--printers]

The test runs under Xvfb (the CTest command wraps it in xvfb-run); without a display it ends with
77, which CTest counts as skipped. Steps:

1. scripts/install-demo makes an installation folder in a new temporary folder; --ini sets keys of
   its repairdesk.ini. With --postgresql the data is on the run's PostgreSQL test cluster
   (REPAIRDESK_PG_SOCKET): scripts/setup-server makes a database of its own there with the demo
   data, and the lines it prints go into repairdesk.ini, its password file into private/; the
   installation's database file is removed, so only the server can answer. Without a cluster the
   run is skipped (with CI=true it fails); the database is dropped at the end.
   With --own-cluster the run has a PostgreSQL cluster of its own instead (class OwnCluster), so
   that it can stop it: a step "log" with the text "restart the database server" stops the server
   at once (pg_ctl stop -m immediate, as a crash or a power cut) and starts it again. The program
   is held (SIGSTOP) meanwhile, so its next step finds the server back however long the restart
   takes; a short "sleep" after the note lets the run see the note before that step.
   With --sms-gateway the reference SMS gateway (smsapi/reference/sms_gateway.py) listens on
   127.0.0.1 for the run with an account of its own and the demo database's ("demo", no password)
   (class SmsGateway); the script and the --ini values are used with @SMS_GATEWAY@, @SMS_USER@ and
   @SMS_PASSWORD@ replaced by its address and account, and a step "log" with the text
   "stop the SMS gateway" stops it, as a gateway that goes down.
2. A window manager (openbox) runs on the display, as on a user's desktop. The program starts in
   the installation folder with FORMS_SCRIPT, FORMS_LOG and FORMS_PRINT_TO and its own HOME, and
   must end by itself (the script's last step, or the program's own end). With --printers there is
   no FORMS_PRINT_TO: print jobs and previews go to the machine's printers as at a workshop, and
   the print system the program asks (CUPS_SERVER) is a socket of the run's own that nothing
   answers, so no printer is set up, whatever the machine has.
3. The run passes when the program ended with status 0 and every step of the script logged "ok";
   then the checks file's check(run) runs (see class Run for what it can ask). With --fails-at the
   step on that line must fail instead: the steps before it logged "ok", it logged its error and
   "script-failed", no later step ran, and the program ended with status 3.
4. The log, the program's standard output and error (program.out), the screenshots (the script
   writes them under shots/ of the installation folder) and the PDFs printed go to the output
   folder, which is kept.
5. With --second-script a second workstation runs at the same time on the same database: the same
   installation folder, a HOME of its own, its log in forms_second.log (run.second.log), its output
   in program_second.out. A step "log" with the text "pause until <note>" in either program stops
   that program (SIGSTOP, so the script follows it with a "sleep" long enough for the runner to see
   the note) until the other one logs the note "<note>"; then it goes on. Both must end with status
   0 with every step "ok".
"""
import argparse
import ctypes
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time


def read_log(path):
    lines = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for raw in f:
                fields = raw.rstrip("\n").split("\t")
                lines.append(fields[:-1])  # the milliseconds
    return lines


def script_steps(path):
    """The line numbers of the script's steps (comments and blank lines skipped)."""
    steps = []
    with open(path, encoding="utf-8-sig") as f:
        for number, raw in enumerate(f, 1):
            text = raw.strip(" \t\r\n")
            if text and not text.startswith("#"):
                steps.append(number)
    return steps


class Pacer:
    """Holds a program that logged "pause until <note>" until the other program has logged <note>
    (a thread of its own)."""

    prefix = "pause until "

    def __init__(self, programs, running):
        self.programs = programs  # [(process, log path)] of the two programs
        self.running = running
        self.failures = []

    @staticmethod
    def notes(log):
        return [l[1] for l in read_log(log) if len(l) >= 2 and l[0] == "note"]

    def start(self):
        def run():
            handled = [0, 0]
            while self.running():
                for i, (process, log) in enumerate(self.programs):
                    pauses = [n[len(self.prefix):] for n in self.notes(log) if n.startswith(self.prefix)]
                    if len(pauses) <= handled[i]:
                        continue
                    awaited = pauses[handled[i]]
                    handled[i] += 1
                    other = self.programs[1 - i][1]
                    process.send_signal(signal.SIGSTOP)
                    until = time.time() + 60
                    while self.running() and awaited not in self.notes(other) and time.time() < until:
                        time.sleep(0.05)
                    if awaited not in self.notes(other):
                        self.failures.append("the other program never logged %r" % awaited)
                    process.send_signal(signal.SIGCONT)
                time.sleep(0.05)
        threading.Thread(target=run, daemon=True).start()


def set_ini(path, assignments):
    """Sets section.key=value entries in an INI file, keeping its other lines."""
    lines = open(path, encoding="utf-8").read().splitlines() if os.path.exists(path) else []
    for assignment in assignments:
        name, _, value = assignment.partition("=")
        section, _, key = name.partition(".")
        start = next((i for i, l in enumerate(lines) if l.strip().lower() == "[%s]" % section.lower()), None)
        if start is None:
            lines += ["", "[%s]" % section, "%s=%s" % (key, value)]
            continue
        end = next((i for i in range(start + 1, len(lines)) if lines[i].strip().startswith("[")), len(lines))
        for i in range(start + 1, end):
            if lines[i].split("=", 1)[0].strip().lower() == key.lower():
                lines[i] = "%s=%s" % (key, value)
                break
        else:
            lines.insert(end, "%s=%s" % (key, value))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def window_manager_running():
    """Whether a window manager has announced itself on the display (_NET_SUPPORTING_WM_CHECK)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                       ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        return False
    try:
        atom = x11.XInternAtom(display, b"_NET_SUPPORTING_WM_CHECK", 0)
        kind, fmt, n, after, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        x11.XGetWindowProperty(display, x11.XDefaultRootWindow(display), atom, 0, 1, 0, 0, ctypes.byref(kind),
                               ctypes.byref(fmt), ctypes.byref(n), ctypes.byref(after), ctypes.byref(data))
        if data:
            x11.XFree(data)
        return n.value > 0
    finally:
        x11.XCloseDisplay(display)


def start_window_manager(home):
    """A window manager on the display, as on a user's desktop (it maximizes the frame, gives the
    focus to the window that opens); None when none is installed."""
    program = shutil.which("openbox")
    if not program:
        print("no window manager (openbox): windows keep their own size", file=sys.stderr)
        return None
    env = dict(os.environ, HOME=home)
    env.pop("XDG_CACHE_HOME", None)
    wm = subprocess.Popen([program, "--sm-disable"], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    until = time.time() + 10
    while time.time() < until and not window_manager_running():
        time.sleep(0.1)
    return wm


class Run:
    """What a checks file sees of a finished run."""

    def __init__(self, shop, out, status, log):
        self.shop = shop          # the installation folder
        self.out = out            # the kept output folder
        self.status = status      # the program's exit status
        self.log = log            # FORMS_LOG lines, each a list of fields without the milliseconds
        self.failures = []
        self.second = None        # the second workstation's run (its log), with --second-script

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)
        return bool(condition)

    def lines(self, prefix):
        """The log lines that start with these fields."""
        return [l for l in self.log if l[:len(prefix)] == prefix]

    def count(self, prefix):
        return len(self.lines(prefix))

    def expect_in_order(self, prefixes):
        """Each line (given by its first fields) comes in the log, in this order."""
        at = 0
        for p in prefixes:
            while at < len(self.log) and self.log[at][:len(p)] != p:
                at += 1
            if at == len(self.log):
                self.failures.append("not in the log (in order): %s" % "\t".join(p))
                return False
            at += 1
        return True

    def screenshot(self, name):
        path = os.path.join(self.out, name)
        return os.path.exists(path) and os.path.getsize(path) > 0

    # ---- The database of the installation ----
    # The demo installation keeps one SQLite file; with --postgresql the server answers instead
    # (every value as text).
    server = None  # a Server when the data is on the test cluster
    cluster = None  # the run's OwnCluster with --own-cluster
    pid = None     # the program's process id
    started = None  # when the program was started (time.time())
    sms = None     # the SmsGateway of a run with --sms-gateway

    def output(self):
        """The program's standard output and error."""
        return open(os.path.join(self.out, "program.out"), encoding="utf-8", errors="replace").read()

    def database_file(self):
        return os.path.join(self.shop, "vnkqxmr80demo.db")

    def query(self, sql, params=()):
        if self.server:
            return self.server.query(sql, params)
        con = sqlite3.connect(self.database_file())
        try:
            return con.execute(sql, params).fetchall()
        finally:
            con.close()

    def database_takes_a_write_lock(self):
        """No transaction was left open: a writer gets the lock at once."""
        if self.server:
            return self.server.unlocked()
        con = sqlite3.connect(self.database_file(), timeout=0)
        try:
            con.execute("BEGIN IMMEDIATE")
            con.execute("ROLLBACK")
            return True
        except sqlite3.OperationalError:
            return False
        finally:
            con.close()


class SmsGateway:
    """The reference SMS gateway on 127.0.0.1 for one run: two accounts, its message log in the
    output folder. It stops when the program's log shows the note "stop the SMS gateway"."""

    user, password, balance = "shop", "Kw8 &+%=9q", 100
    stop_note = ["note", "stop the SMS gateway"]

    def __init__(self, source, work, out):
        self.program = os.path.join(source, "smsapi", "reference", "sms_gateway.py")
        self.accounts = os.path.join(work, "sms_accounts.json")
        self.log = os.path.join(out, "sms_gateway_log.jsonl")
        self.process = None
        self.stopped_by_note = False

    def start(self):
        with open(self.accounts, "w", encoding="utf-8") as f:
            json.dump({self.user: {"password": self.password, "balance": self.balance},
                       "demo": {"password": "", "balance": self.balance}}, f)
        self.process = subprocess.Popen([sys.executable, self.program, "--port", "0", "--accounts", self.accounts,
                                         "--log", self.log], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True)
        first = self.process.stdout.readline().strip()
        if not first.startswith("port="):
            raise RuntimeError("the SMS gateway did not start: %r" % first)
        self.base = "http://127.0.0.1:%s/cgi/" % first[len("port="):]

    def script(self, text):
        for name, value in (("@SMS_GATEWAY@", self.base), ("@SMS_USER@", self.user),
                            ("@SMS_PASSWORD@", self.password)):
            text = text.replace(name, value)
        return text

    def watch(self, forms_log, running):
        """Stops the gateway once the program logs the stop note (a thread of its own)."""
        def run():
            while running() and self.process.poll() is None:
                if any(l[:2] == self.stop_note for l in read_log(forms_log)):
                    self.stopped_by_note = True
                    self.stop()
                    return
                time.sleep(0.05)
        threading.Thread(target=run, daemon=True).start()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait()

    def messages(self):
        """The messages it accepted, each a dict (user, mobiles, text, ctx, time)."""
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def log_text(self):
        return open(self.log, encoding="utf-8").read() if os.path.exists(self.log) else ""


class OwnCluster:
    """A PostgreSQL cluster for one run, on a Unix socket only, as scripts/pgcluster makes one; it
    restarts when the program's log shows the note "restart the database server"."""

    restart_note = ["note", "restart the database server"]

    def __init__(self, out):
        bindirs = sorted(d for d in (os.path.join("/usr/lib/postgresql", v, "bin")
                                     for v in (os.listdir("/usr/lib/postgresql") if os.path.isdir("/usr/lib/postgresql") else []))
                         if os.path.exists(os.path.join(d, "initdb")))
        self.bindir = bindirs[-1] if bindirs else None
        self.out = out
        self.folder = None
        self.restarted = False
        self.run_as = ["runuser", "-u", "postgres", "--"] if os.geteuid() == 0 else []

    def available(self):
        return self.bindir is not None

    def _ctl(self, *args):
        return subprocess.run(self.run_as + [os.path.join(self.bindir, "pg_ctl"), "-D", self.data] + list(args),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd="/")

    def _start(self):
        run = self._ctl("-l", os.path.join(self.folder, "server.log"), "-w", "-t", "60", "-o",
                        "-c listen_addresses='' -c unix_socket_directories='%s' -c fsync=off" % self.socket, "start")
        if run.returncode != 0:
            raise RuntimeError("the run's cluster did not start:\n" + run.stdout)

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="repairdesk-e2e-pg-")
        os.chmod(self.folder, 0o755)
        self.data = os.path.join(self.folder, "data")
        self.socket = os.path.join(self.folder, "sock")
        os.makedirs(self.socket)
        if self.run_as:
            subprocess.run(["chown", "-R", "postgres:postgres", self.folder], check=True)
        init = subprocess.run(self.run_as + [os.path.join(self.bindir, "initdb"), "-D", self.data, "-A", "trust", "-U",
                                             "postgres", "-E", "UTF8", "--locale=C.UTF-8"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd="/")
        if init.returncode != 0:
            raise RuntimeError("initdb failed:\n" + init.stdout)
        # Every role but the superuser signs in with its password, as on a workshop's server.
        subprocess.run(self.run_as + ["tee", os.path.join(self.data, "pg_hba.conf")], check=True, cwd="/",
                       input="local all postgres trust\nlocal all all scram-sha-256\n", text=True,
                       stdout=subprocess.DEVNULL)
        self._start()
        os.environ["REPAIRDESK_PG_SOCKET"] = self.socket

    def watch(self, forms_log, program):
        """Restarts the server once the program logs the restart note, the program held meanwhile
        (a thread of its own)."""
        def run():
            while program.poll() is None:
                if any(l[:2] == self.restart_note for l in read_log(forms_log)):
                    os.kill(program.pid, signal.SIGSTOP)
                    try:
                        self._ctl("-m", "immediate", "stop")
                        self._start()
                        self.restarted = True
                    finally:
                        os.kill(program.pid, signal.SIGCONT)
                    return
                time.sleep(0.05)
        threading.Thread(target=run, daemon=True).start()

    def stop(self):
        if self.folder:
            self._ctl("-m", "immediate", "stop")
            log = os.path.join(self.folder, "server.log")
            if os.path.exists(log):
                shutil.copy(log, os.path.join(self.out, "server.log"))
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None


class Server:
    """A database of its own on the run's PostgreSQL test cluster, made by scripts/setup-server."""

    def __init__(self, source, build, work):
        self.socket = os.environ["REPAIRDESK_PG_SOCKET"]
        self.database = "rd_e2e_%d" % os.getpid()
        self.user = self.database + "_desk"
        self.password_file = os.path.join(work, "db.password")
        self.source, self.build = source, build
        self.made = False

    def setup(self):
        run = subprocess.run([os.path.join(self.source, "scripts", "setup-server"), "--host", self.socket,
                              "--build", self.build,
                              "--database", self.database, "--user", self.user, "--password-file", self.password_file,
                              "--demo"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.made = True
        if run.returncode != 0:
            raise RuntimeError("setup-server failed:\n" + run.stdout)
        self.output = run.stdout
        # The [database] lines it printed for the workstations.
        lines = run.stdout.splitlines()
        start = lines.index("[database]")
        self.settings = {}
        for line in lines[start + 1:]:
            if not line.strip():
                break
            key, _, value = line.partition("=")
            self.settings[key.strip()] = value.strip()

    def install(self, shop):
        set_ini(os.path.join(shop, "repairdesk.ini"), ["database.%s=%s" % kv for kv in self.settings.items()])
        private = os.path.join(shop, "private")
        os.makedirs(private, mode=0o700, exist_ok=True)
        target = os.path.join(shop, self.settings["password_file"])
        shutil.copy(self.password_file, target)
        os.chmod(target, 0o600)
        os.remove(os.path.join(shop, "vnkqxmr80demo.db"))

    def psql(self, sql, database=None, variables=()):
        command = ["psql", "-X", "-q", "-At", "-F", "\x1f", "-v", "ON_ERROR_STOP=1", "-h", self.socket, "-U",
                   "postgres", "-d", database or self.database]
        for name, value in variables:
            command += ["-v", "%s=%s" % (name, value)]
        run = subprocess.run(command, input=sql, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd="/")
        if run.returncode != 0:
            raise RuntimeError("psql: %s\n%s" % (sql, run.stderr))
        return run.stdout

    def query(self, sql, params=()):
        # "?" placeholders become psql variables, quoted by psql.
        parts = sql.split("?")
        text = parts[0] + "".join(":'p%d'%s" % (i, part) for i, part in enumerate(parts[1:]))
        out = self.psql(text + ";\n", variables=[("p%d" % i, str(v)) for i, v in enumerate(params)])
        return [tuple(line.split("\x1f")) for line in out.splitlines()]

    def unlocked(self):
        """No session of the program is left, and nobody holds a lock in the database."""
        # A server process ends a moment after its client has closed the connection: a session
        # still listed is asked about again for a few seconds before it counts as left open.
        until = time.time() + 5
        while True:
            out = self.psql("SELECT count(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                            "WHERE d.datname = current_database() AND l.pid <> pg_backend_pid();\n"
                            "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                            "AND pid <> pg_backend_pid();\n")
            if out.split() == ["0", "0"] or time.time() >= until:
                return out.split() == ["0", "0"]
            time.sleep(0.1)

    def drop(self):
        if self.made:
            self.psql("DROP DATABASE IF EXISTS %s WITH (FORCE);\n" % self.database, database="postgres")
            self.psql("DROP ROLE IF EXISTS %s;\n" % self.user, database="postgres")


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--source", required=True)
    a.add_argument("--build", required=True)
    a.add_argument("--out", required=True)
    a.add_argument("--script", required=True)
    a.add_argument("--checks")
    a.add_argument("--timeout-ms", type=int, default=10000)
    a.add_argument("--run-seconds", type=int, default=120)
    a.add_argument("--ini", action="append", default=[])
    a.add_argument("--postgresql", action="store_true")
    a.add_argument("--own-cluster", action="store_true")
    a.add_argument("--sms-gateway", action="store_true")
    a.add_argument("--fails-at", type=int)
    a.add_argument("--printers", action="store_true")
    a.add_argument("--second-script")
    args = a.parse_args()
    if not os.environ.get("DISPLAY"):
        print("no X display (Xvfb): skipped")
        return 77
    cluster = OwnCluster(args.out) if args.own_cluster else None
    if cluster and not cluster.available():
        if os.environ.get("CI") == "true":
            print("the run's own PostgreSQL cluster must run in CI: PostgreSQL is not installed", file=sys.stderr)
            return 1
        print("PostgreSQL is not installed: skipped")
        return 77
    if args.postgresql and not cluster and not os.environ.get("REPAIRDESK_PG_SOCKET"):
        if os.environ.get("CI") == "true":
            print("the PostgreSQL run must run in CI: REPAIRDESK_PG_SOCKET is not set", file=sys.stderr)
            return 1
        print("no PostgreSQL test cluster (REPAIRDESK_PG_SOCKET): skipped")
        return 77

    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    work = tempfile.mkdtemp(prefix="repairdesk-e2e-")
    server = None
    sms = None
    try:
        if cluster:
            cluster.start()
        shop = os.path.join(work, "shop")
        home = os.path.join(work, "home")
        os.makedirs(home)
        subprocess.run([os.path.join(args.source, "scripts", "install-demo"), args.build, shop], check=True,
                       stdout=subprocess.DEVNULL)
        if args.postgresql:
            server = Server(args.source, args.build, work)
            server.setup()
            server.install(shop)
            with open(os.path.join(args.out, "setup-server.out"), "w", encoding="utf-8") as f:
                f.write(server.output)
        script = os.path.abspath(args.script)
        if args.sms_gateway:
            sms = SmsGateway(args.source, work, args.out)
            sms.start()
            args.ini = [sms.script(i) for i in args.ini]
            script = os.path.join(work, os.path.basename(args.script))
            with open(args.script, encoding="utf-8") as f, open(script, "w", encoding="utf-8") as out:
                out.write(sms.script(f.read()))
        if args.ini:
            set_ini(os.path.join(shop, "repairdesk.ini"), args.ini)
        log = os.path.join(args.out, "forms.log")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", HOME=home, FORMS_LOG=log,
                   FORMS_SCRIPT=script, FORMS_SCRIPT_TIMEOUT=str(args.timeout_ms),
                   FORMS_PRINT_TO=os.path.join(args.out, "print"))
        if args.printers:
            del env["FORMS_PRINT_TO"]
            env["CUPS_SERVER"] = os.path.join(work, "no-cups.sock")
        for name in ("XDG_CACHE_HOME", "ODBCSYSINI", "ODBCINI", "FORMS_ANSWERS", "FORMS_EXIT_ON"):
            env.pop(name, None)
        wm = start_window_manager(home)
        output = open(os.path.join(args.out, "program.out"), "w")
        started = time.time()
        program = subprocess.Popen([os.path.join(args.build, "bin", "repairdesk")], cwd=shop, env=env,
                                   stdout=output, stderr=subprocess.STDOUT)
        second = None
        if args.second_script:
            second_log = os.path.join(args.out, "forms_second.log")
            second_home = os.path.join(work, "home_second")
            os.makedirs(second_home)
            second_output = open(os.path.join(args.out, "program_second.out"), "w")
            second = subprocess.Popen([os.path.join(args.build, "bin", "repairdesk")], cwd=shop,
                                      env=dict(env, HOME=second_home, FORMS_LOG=second_log,
                                               FORMS_SCRIPT=os.path.abspath(args.second_script)),
                                      stdout=second_output, stderr=subprocess.STDOUT)
            pacer = Pacer([(program, log), (second, second_log)],
                          lambda: program.poll() is None and second.poll() is None)
            pacer.start()
        if sms:
            sms.watch(log, lambda: program.poll() is None)
        if cluster:
            cluster.watch(log, program)
        second_status = None
        try:
            status = program.wait(timeout=args.run_seconds)
            if second:
                second_status = second.wait(timeout=args.run_seconds)
        except subprocess.TimeoutExpired:
            for p in (program, second):
                if p and p.poll() is None:
                    p.send_signal(signal.SIGCONT)
                    p.kill()
                    p.wait()
            status = None
        finally:
            output.close()
            if second:
                second_output.close()
            if wm:
                wm.terminate()
                wm.wait()

        shots = os.path.join(shop, "shots")
        if os.path.isdir(shots):
            for name in sorted(os.listdir(shots)):
                shutil.copy(os.path.join(shots, name), os.path.join(args.out, name))

        run = Run(shop, args.out, status, read_log(log))
        run.server = server
        run.sms = sms
        run.cluster = cluster
        run.pid = program.pid
        run.started = started
        expected_status = 3 if args.fails_at else 0
        if status is None:
            run.failures.append("the program did not end within %d s" % args.run_seconds)
        elif status != expected_status:
            run.failures.append("the program ended with status %d, not %d" % (status, expected_status))
        if second:
            run.second = Run(shop, args.out, second_status, read_log(second_log))
            run.failures += pacer.failures
            if second_status != 0:
                run.failures.append("the second program ended with status %s, not 0" % second_status)
            second_results = {l[1]: l[4] for l in run.second.lines(["step"]) if len(l) >= 5}
            for number in script_steps(args.second_script):
                if second_results.get(str(number)) != "ok":
                    run.failures.append("second program, step %d: %s"
                                        % (number, second_results.get(str(number)) or "did not run"))
        results = {l[1]: l[4] for l in run.lines(["step"]) if len(l) >= 5}
        steps = script_steps(args.script)
        if args.fails_at and args.fails_at not in steps:
            run.failures.append("line %d of the script is not a step" % args.fails_at)
        for number in steps:
            result = results.get(str(number))
            if args.fails_at and number > args.fails_at:
                if result is not None:
                    run.failures.append("step %d ran after the failed step: %s" % (number, result))
            elif args.fails_at and number == args.fails_at:
                if result is None or result == "ok":
                    run.failures.append("step %d did not fail: %s" % (number, result or "did not run"))
                if run.count(["script-failed", str(number)]) != 1:
                    run.failures.append("no script-failed line for step %d" % number)
            elif result != "ok":
                run.failures.append("step %d: %s" % (number, result or "did not run"))
        if args.checks and not run.failures:
            scope = {}
            # A checks file may import what the checks beside it share.
            sys.path.insert(0, os.path.dirname(os.path.abspath(args.checks)))
            with open(args.checks, encoding="utf-8") as f:
                exec(compile(f.read(), args.checks, "exec"), scope)
            scope["check"](run)

        print("output kept in %s" % args.out)
        if run.failures:
            for f in run.failures:
                print("FAILED: " + f, file=sys.stderr)
            print("--- the program's output ---", file=sys.stderr)
            print(open(os.path.join(args.out, "program.out"), errors="replace").read(), file=sys.stderr)
            print("--- the log ---", file=sys.stderr)
            for l in run.log:
                print("\t".join(l), file=sys.stderr)
            if run.second:
                print("--- the second program's log ---", file=sys.stderr)
                for l in run.second.log:
                    print("\t".join(l), file=sys.stderr)
            return 1
        return 0
    finally:
        if sms:
            sms.stop()
        if server:
            server.drop()
        if cluster:
            cluster.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
