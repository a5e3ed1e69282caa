#!/usr/bin/env python3
"""A logging HTTP proxy on loopback for the banner tests.

Usage: banner_proxy.py PORT [STATUS]   (runs until its standard input closes)

Answers every request itself (nothing goes out) and prints one line per request,
"GET <target>", as soon as it arrives. The root page of any host is a red page with a
link over its whole area to /next.html, a green page; other paths get 404. With STATUS,
every request is answered with that status and the server's own error page instead: a dark
page taller than the banner, with a link, as a real server's error page may be.
"""
import http.server
import os
import sys
import threading
import urllib.parse

PAGES = {
    "/": b"<html><body style='margin:0;background:#ff0000'>"
    b"<a href='/next.html' style='display:block;width:100vw;height:100vh'></a>"
    b"</body></html>",
    "/next.html": b"<html><body style='margin:0;background:#00ff00'>next</body></html>",
}


ERROR_PAGE = (
    b"<html><body style='margin:0;background:#000080;height:2000px'>"
    b"<a href='/next.html' style='color:#ffff00'>error</a></body></html>"
)


LOG_LOCK = threading.Lock()


def log(line):
    # One whole line per write, whatever buffering Python runs with.
    with LOG_LOCK:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    forced_status = None

    def do_GET(self):
        log(f"{self.command} {self.path}")
        # A proxy sees the absolute address; the page is chosen by its path.
        path = urllib.parse.urlsplit(self.path).path or "/"
        if self.forced_status:
            self.reply(self.forced_status, ERROR_PAGE)
        elif path in PAGES:
            self.reply(200, PAGES[path])
        else:
            self.reply(404, b"<html><body>not found</body></html>")

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        # Every load and reload must reach the server.
        self.send_header("Cache-Control", "no-store")
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def exit_with_parent():
    # The test keeps our standard input open; when it ends, even by a crash, so do we.
    sys.stdin.buffer.read()
    os._exit(0)


def main():
    port = int(sys.argv[1])
    if len(sys.argv) > 2:
        Handler.forced_status = int(sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=exit_with_parent, daemon=True).start()
    log("ready")
    server.serve_forever()


if __name__ == "__main__":
    main()
