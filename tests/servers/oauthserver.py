"""A stand-in OAuth 2.0 authorization server on loopback.

Authorization code flow with PKCE (S256 only), refresh tokens that rotate
on every use, and token introspection (RFC 7662) for Dovecot's oauth2 passdb
and the SMTP test server. A test steers it over /control:

  POST /control        JSON {"authorize": "normal" | "wrong-state" | "no-code" | "error",
                             "token": "normal" | "500" | "html" | "redirect",
                             "expires_in": seconds of the tokens a sign-in gets;
                                           renewed ones last an hour}
                       (only the keys given change)
  POST /control/expire every access token issued so far stops working
  POST /control/revoke every token issued so far stops working (consent revoked)
  GET  /control/stats  {"code_grants": n, "refresh_grants": n, "refused": n}

Usage: oauthserver.py <ready-file>   (the port is written there once listening)
"""

import base64
import hashlib
import json
import os
import secrets
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CLIENT_ID = os.environ.get("QN_OAUTH_CLIENT_ID", "quillnest-test")
USER = os.environ["QN_OAUTH_USER"]

lock = threading.Lock()
mode = {"authorize": "normal", "token": "normal", "expires_in": 3600}
codes = {}     # code -> {"redirect_uri", "challenge"}
access = {}    # token -> active
refresh = {}   # token -> active
stats = {"code_grants": 0, "refresh_grants": 0, "refused": 0}


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def is_loopback_redirect(uri):
    parsed = urllib.parse.urlsplit(uri)
    return parsed.scheme == "http" and parsed.hostname == "127.0.0.1" and parsed.port and parsed.path == "/"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stderr.write("oauthserver: " + (fmt % args) + "\n")

    def send(self, status, body=b"", content_type="application/json", headers=()):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def form(self):
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length).decode()
        if self.headers.get("Content-Type", "").startswith("application/json"):
            return json.loads(raw or "{}")
        return {k: v[0] for k, v in urllib.parse.parse_qs(raw, keep_blank_values=True).items()}

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = {k: v[0] for k, v in urllib.parse.parse_qs(url.query, keep_blank_values=True).items()}
        if url.path == "/authorize":
            return self.authorize(query)
        if url.path == "/control/stats":
            with lock:
                return self.send(200, dict(stats))
        self.send(404, {"error": "not_found"})

    def authorize(self, q):
        redirect_uri = q.get("redirect_uri", "")
        if q.get("client_id") != CLIENT_ID or not is_loopback_redirect(redirect_uri) \
                or q.get("response_type") != "code" or q.get("code_challenge_method") != "S256" \
                or len(q.get("code_challenge", "")) != 43 or not q.get("state"):
            return self.send(400, b"bad authorization request", "text/plain")
        with lock:
            how = mode["authorize"]
            code = secrets.token_urlsafe(24)
            codes[code] = {"redirect_uri": redirect_uri, "challenge": q["code_challenge"]}
        answer = {"code": code, "state": q["state"]}
        if how == "wrong-state":
            answer["state"] = secrets.token_urlsafe(16)
        elif how == "no-code":
            del answer["code"]
        elif how == "error":
            answer = {"error": "access_denied", "error_description": "The user declined",
                      "state": q["state"]}
        location = redirect_uri + "?" + urllib.parse.urlencode(answer)
        self.send(302, b"", "text/plain", [("Location", location)])

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        fields = self.form()
        if url.path == "/token":
            return self.token(fields)
        if url.path == "/introspect":
            with lock:
                live = access.get(fields.get("token", ""), False)
            return self.send(200, {"active": True, "username": USER} if live else {"active": False})
        with lock:
            if url.path == "/control":
                mode.update(fields)
            elif url.path == "/control/expire":
                for token in access:
                    access[token] = False
            elif url.path == "/control/revoke":
                for table in (access, refresh):
                    for token in table:
                        table[token] = False
            else:
                return self.send(404, {"error": "not_found"})
        self.send(200, {"ok": True})

    def issue(self, lifetime):
        token, renewal = secrets.token_urlsafe(24), secrets.token_urlsafe(24)
        access[token] = True
        refresh[renewal] = True
        return {"access_token": token, "refresh_token": renewal, "token_type": "Bearer",
                "expires_in": lifetime}

    def refuse(self):
        stats["refused"] += 1
        return self.send(400, {"error": "invalid_grant", "error_description": "Token has been revoked"})

    def token(self, f):
        with lock:
            how = mode["token"]
            if how == "500":
                return self.send(500, b"internal error", "text/plain")
            if how == "html":
                return self.send(200, b"<html><body>Sign in</body></html>", "text/html")
            if how == "redirect":
                return self.send(307, b"", "text/plain", [("Location", "http://192.0.2.1/token")])
            if f.get("client_id") != CLIENT_ID:
                return self.send(401, {"error": "invalid_client"})
            if f.get("grant_type") == "authorization_code":
                grant = codes.pop(f.get("code", ""), None)
                verifier = f.get("code_verifier", "").encode()
                if not grant or grant["redirect_uri"] != f.get("redirect_uri") \
                        or b64url(hashlib.sha256(verifier).digest()) != grant["challenge"]:
                    return self.refuse()
                stats["code_grants"] += 1
                return self.send(200, self.issue(int(mode["expires_in"])))
            if f.get("grant_type") == "refresh_token":
                if not refresh.get(f.get("refresh_token", ""), False):
                    return self.refuse()
                refresh[f["refresh_token"]] = False  # rotated: each one works once
                stats["refresh_grants"] += 1
                return self.send(200, self.issue(3600))
            return self.send(400, {"error": "unsupported_grant_type"})


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(sys.argv[1], "w") as ready:
        ready.write(f"{server.server_address[1]}\n")
    server.serve_forever()


if __name__ == "__main__":
    main()
