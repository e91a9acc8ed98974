"""Test SMTP servers on loopback.

Three listeners share one handler: implicit TLS (the 465 style), STARTTLS
required before AUTH and MAIL, and a server that offers no STARTTLS at all.
Every accepted message is logged (envelope and text) as one JSON line and
delivered over IMAP APPEND to the test user's INBOX, so a test can read it
back like any other mail. Every AUTH attempt is logged too, so a test can
prove that no credentials went over a plain connection.
"""

import imaplib
import json
import os
import socket
import ssl
import sys
import threading
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

LOG_PATH = os.environ["QN_SMTP_LOG"]
USER = os.environ["QN_IMAP_USER"]
PASSWORD = os.environ["QN_IMAP_PASSWORD"]
IMAP_PORT = int(os.environ["QN_IMAP_PORT"])
CA_FILE = os.environ["SSL_CERT_FILE"]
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


class Handler:
    def __init__(self, label):
        self.label = label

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
