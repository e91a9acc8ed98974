"""Test SMTP servers on loopback.

Three listeners share one handler: implicit TLS (the 465 style), STARTTLS
required before AUTH and MAIL, and a server that offers no STARTTLS at all.
Every accepted message is logged (envelope and text) as one JSON line and
delivered over IMAP APPEND to the test user's INBOX, so a test can read it
back like any other mail. Every AUTH attempt is logged too, so a test can
prove that no credentials went over a plain connection.
"""

import base64
import imaplib
import json
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse
import urllib.request

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

LOG_PATH = os.environ["QN_SMTP_LOG"]
USER = os.environ["QN_IMAP_USER"]
PASSWORD = os.environ["QN_IMAP_PASSWORD"]
IMAP_PORT = int(os.environ["QN_IMAP_PORT"])
CA_FILE = os.environ["SSL_CERT_FILE"]
# The stand-in authorization server (oauthserver.py) that vouches for tokens.
OAUTH_URL = os.environ.get("QN_OAUTH_URL", "")
OAUTH_USER = os.environ.get("QN_OAUTH_USER", "")
log_lock = threading.Lock()


def log(entry):
    with log_lock, open(LOG_PATH, "a", encoding="utf-8") as f:
        f.write(json.dumps(entry) + "\n")


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and \
        auth_data.login.decode() == USER and auth_data.password.decode() == PASSWORD
    log({"event": "auth", "listener": server.hostname_label, "ok": ok})
    return AuthResult(success=ok, handled=False)


def deliver(data):
    context = ssl.create_default_context(cafile=CA_FILE)
    with imaplib.IMAP4_SSL("localhost", IMAP_PORT, ssl_context=context) as imap:
        imap.login(USER, PASSWORD)
        imap.append("INBOX", None, None, data)
        imap.logout()


def token_is_live(token):
    if not OAUTH_URL:
        return False
    body = urllib.parse.urlencode({"token": token}).encode()
    with urllib.request.urlopen(OAUTH_URL + "/introspect", body, timeout=5) as answer:
        found = json.load(answer)
    return found.get("active") is True and found.get("username") == OAUTH_USER


class Handler:
    def __init__(self, label):
        self.label = label

    async def auth_XOAUTH2(self, server, args):
        # "AUTH XOAUTH2 <base64 of user=...^Aauth=Bearer ...^A^A>", the
        # response given at once or after an empty challenge.
        ok = False
        try:
            response = base64.b64decode(args[1], validate=True) if len(args) == 2 \
                else await server.challenge_auth("")
        except ValueError:
            response = None
        if isinstance(response, bytes):
            try:
                fields = dict(part.split("=", 1) for part in response.decode().split("\x01") if part)
                token = fields.get("auth", "")
                ok = fields.get("user") == OAUTH_USER and token.startswith("Bearer ") and \
                    token_is_live(token[len("Bearer "):])
            except (ValueError, OSError):
                ok = False
        log({"event": "auth", "listener": server.hostname_label, "ok": ok, "mechanism": "XOAUTH2"})
        return AuthResult(success=ok, handled=False)

    async def handle_DATA(self, server, session, envelope):
        log({"event": "message", "listener": self.label, "from": envelope.mail_from,
             "rcpt": envelope.rcpt_tos, "data": envelope.content.decode("utf-8", "replace")})
        deliver(envelope.content)
        return "250 OK"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    ports = {name: int(os.environ[var]) for name, var in (
        ("implicit", "QN_SMTP_TLS_PORT"), ("starttls", "QN_SMTP_STARTTLS_PORT"),
        ("plain", "QN_SMTP_PLAIN_PORT"))}
    server_tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    server_tls.load_cert_chain(sys.argv[1], sys.argv[2])

    def make(label, **kwargs):
        controller = Controller(Handler(label), hostname="127.0.0.1", port=ports[label],
                                authenticator=authenticator, auth_required=True,
                                server_hostname="localhost", **kwargs)
        # Lets the authenticator tell which listener it served.
        original = controller.factory

        def factory():
            smtp = original()
            smtp.hostname_label = label
            return smtp
        controller.factory = factory
        return controller

    controllers = [
        make("starttls", tls_context=server_tls, require_starttls=True, auth_require_tls=True),
        make("plain", auth_require_tls=False),
    ]
    for controller in controllers:
        controller.start()
    # Port 465 may be held by a parallel run; then any free port serves and
    # the tests that need 465 itself skip.
    try:
        implicit = make("implicit", ssl_context=server_tls, auth_require_tls=False)
        implicit.start()
    except (OSError, RuntimeError):
        ports["implicit"] = free_port()
        implicit = make("implicit", ssl_context=server_tls, auth_require_tls=False)
        implicit.start()
    controllers.append(implicit)
    with open(sys.argv[3], "w") as ready:
        ready.write(f"{ports['implicit']}\n")
    try:
        while True:
            time.sleep(3600)
    finally:
        for controller in controllers:
            controller.stop()


if __name__ == "__main__":
    main()
