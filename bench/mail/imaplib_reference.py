"""The same IMAP exchanges as mail_fetch_messages (page 0, 50 per page) and
mail_fetch_body, done by Python's imaplib over the standard ssl module: TLS
with verification, LOGIN, SELECT, FETCH, LOGOUT. Prints the mean time of each
in milliseconds."""

import imaplib
import os
import ssl
import time

HOST = os.environ["QN_IMAP_HOST"]
PORT = int(os.environ["QN_IMAP_PORT"])
USER = os.environ["QN_IMAP_USER"]
PASSWORD = os.environ["QN_IMAP_PASSWORD"]


def session(work):
    context = ssl.create_default_context()
    imap = imaplib.IMAP4_SSL(HOST, PORT, ssl_context=context)
    imap.login(USER, PASSWORD)
    typ, data = imap.select('"INBOX"')
    exists = int(data[0])
    work(imap, exists)
    imap.logout()


def fetch_messages(imap, exists):
    start = max(1, exists - 49)
    typ, data = imap.fetch(f"{start}:{exists}", "(UID FLAGS BODY.PEEK[HEADER])")
    assert typ == "OK" and len(data) >= 50


def fetch_body(imap, exists):
    typ, data = imap.uid("FETCH", "5000", "(UID BODY[])")
    assert typ == "OK" and data[0]
    imap.uid("STORE", "5000", "+FLAGS", "(\\Seen)")


def measure(name, work, seconds=3.0):
    runs = 0
    begin = time.perf_counter()
    while time.perf_counter() - begin < seconds:
        session(work)
        runs += 1
    mean = (time.perf_counter() - begin) / runs * 1000
    print(f"imaplib {name}: {mean:.2f} ms per call ({runs} calls)")


measure("fetch_messages", fetch_messages)
measure("fetch_body", fetch_body)
