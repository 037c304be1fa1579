#!/usr/bin/env python3
"""Reference SMS gateway: protocol v1 of smsapi/README.md, for tests and for trying the program.

It listens on 127.0.0.1 only and sends no message anywhere: every accepted message is appended to
a JSON-lines log. Standard library only; never installed.

    python3 sms_gateway.py [--port N] [--prefix /cgi/] [--accounts FILE] [--log FILE]
                           [--cert FILE --key FILE]

--accounts names a JSON file {"user": {"password": "...", "balance": n}, ...}; without it the one
account "demo" with an empty password and a balance of 1000 is served (the demo database's SMS
account). --log defaults to sms_gateway_log.jsonl in the current folder. With --cert and --key
(PEM) it speaks https. The first line on standard output is "port=<n>" once it listens. Passwords
are never written anywhere.
"""

import argparse
import datetime
import json
import re
import secrets
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs

MAX_BODY = 64 * 1024
MOBILE = re.compile(r"1[3-9][0-9]{9}")
AREA_CODE = re.compile(r"0[0-9]{2,3}-?[0-9]{7,8}")


class Gateway:
    """Accounts, sessions and the message log; one lock for all."""

    def __init__(self, accounts, log_path):
        self.lock = threading.Lock()
        self.accounts = accounts
        self.sessions = {}
        self.log_path = log_path

    def session(self, fields):
        user, password = fields.get("user", ""), fields.get("password", "")
        account = self.accounts.get(user)
        if account is None or account.get("password", "") != password:
            return 401, error("AUTH", "wrong user or password")
        token = secrets.token_hex(16)
        self.sessions[token] = user
        return 200, {"session": token}

    def send(self, user, fields):
        numbers, invalid = [], []
        for item in fields.get("mobile", "").split(";"):
            item = item.strip(" \t")
            if not item:
                continue
            if MOBILE.fullmatch(item) or AREA_CODE.fullmatch(item):
                numbers.append(item)
            else:
                invalid.append(item)
        if invalid or not numbers:
            return 400, error("MOBILE", ";".join(invalid))
        text = fields.get("text", "")
        if not text:
            return 400, error("TEXT", "empty text")
        account = self.accounts[user]
        if account.get("balance", 0) < len(numbers):
            return 402, error("BALANCE", "balance too low")
        account["balance"] = account.get("balance", 0) - len(numbers)
        line = {
            "time": datetime.datetime.now().isoformat(timespec="seconds"),
            "user": user,
            "mobiles": numbers,
            "text": text,
            "ctx": fields.get("ctx", ""),
        }
        with open(self.log_path, "a", encoding="utf-8", newline="\n") as log:
            log.write(json.dumps(line, ensure_ascii=False) + "\n")
        return 200, {"accepted": len(numbers)}

    def handle(self, operation, fields):
        with self.lock:
            if operation == "session":
                return self.session(fields)
            if operation not in ("send", "balance", "close"):
                return 404, error("NOT_FOUND", "no such request")
            user = self.sessions.get(fields.get("session", ""))
            if user is None:
                return 401, error("SESSION", "unknown session")
            if operation == "balance":
                return 200, {"balance": self.accounts[user].get("balance", 0)}
            if operation == "close":
                del self.sessions[fields["session"]]
                return 200, {"closed": True}
            return self.send(user, fields)


def error(code, message):
    return {"error": {"code": code, "message": message}}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = 60  # an idle connection is closed after this many seconds
    disable_nagle_algorithm = True  # a reply's head and body go out at once

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass  # requests are not logged

    def reply(self, status, body):
        data = json.dumps(body, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.reply(405, error("METHOD", "POST only"))

    def do_POST(self):
        prefix = self.server.prefix + "v1/"
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY:
            self.close_connection = True
            self.reply(400, error("FORM", "bad request length"))
            return
        body = self.rfile.read(length)
        if not self.path.startswith(prefix):
            self.reply(404, error("NOT_FOUND", "no such request"))
            return
        try:
            parsed = parse_qs(body.decode("utf-8"), keep_blank_values=True, errors="strict")
        except (UnicodeDecodeError, ValueError):
            self.reply(400, error("FORM", "the form is not UTF-8"))
            return
        fields = {name: values[0] for name, values in parsed.items()}
        status, answer = self.server.gateway.handle(self.path[len(prefix):], fields)
        self.reply(status, answer)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, gateway, prefix, tls_context):
        super().__init__(("127.0.0.1", port), Handler)
        self.gateway = gateway
        self.prefix = prefix
        self.tls_context = tls_context

    def finish_request(self, request, client_address):
        # The handshake runs on the connection's own thread, so a slow client holds up no other.
        if self.tls_context is None:
            super().finish_request(request, client_address)
            return
        request.settimeout(Handler.timeout)
        try:
            connection = self.tls_context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            super().finish_request(connection, client_address)
        finally:
            connection.close()


def main():
    parser = argparse.ArgumentParser(description="Reference SMS gateway on 127.0.0.1 (protocol v1).")
    parser.add_argument("--port", type=int, default=0, help="TCP port; 0 picks a free one")
    parser.add_argument("--prefix", default="/cgi/", help="path of the requests before v1/")
    parser.add_argument("--accounts", help="JSON file of the accounts")
    parser.add_argument("--log", default="sms_gateway_log.jsonl", help="JSON-lines file of the messages")
    parser.add_argument("--cert", help="certificate (PEM) for https")
    parser.add_argument("--key", help="its private key (PEM)")
    args = parser.parse_args()
    if bool(args.cert) != bool(args.key):
        parser.error("--cert and --key go together")
    if not args.prefix.startswith("/") or not args.prefix.endswith("/"):
        parser.error("--prefix starts and ends with /")

    if args.accounts:
        with open(args.accounts, encoding="utf-8") as f:
            accounts = json.load(f)
    else:
        accounts = {"demo": {"password": "", "balance": 1000}}

    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(args.cert, args.key)

    server = Server(args.port, Gateway(accounts, args.log), args.prefix, context)
    print(f"port={server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
