#!/usr/bin/env python3
"""Serves the web page's own files, and nothing else, on 127.0.0.1.

Usage: page-server.py FILE...

Each FILE is read once, at the start, and served from memory under its own
name: no other path, no listing, and no symbolic link, which would lead out
of the page's folder. A request whose Host is not the address printed is
refused, so that a page elsewhere cannot reach this one through a name that
it makes point here (DNS rebinding). Run as root, it then shuts itself in
an empty folder that no longer exists, as nobody: there is nothing it could
read even if asked, and nothing is left behind.

Prints "Serving http://127.0.0.1:PORT/" on standard output once it listens,
and any failure in its own words on standard error. It ends on SIGINT,
SIGTERM and SIGHUP, and when its standard input reaches its end, which is
when whoever started it has ended, however it ended.
"""

import http.server
import os
import signal
import socketserver
import sys
import tempfile
import threading

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8"}


def read_page(paths):
    files = {}
    for path in paths:
        name = os.path.basename(path)
        try:
            # O_NOFOLLOW: a link in place of one of the page's files is refused.
            descriptor = os.open(path, os.O_RDONLY | os.O_NOFOLLOW)
        except OSError as error:
            sys.exit(f"The page server cannot read {path}: {error.strerror}"
                     + (" (a symbolic link: it serves the page's own files only)"
                        if os.path.islink(path) else ""))
        with os.fdopen(descriptor, "rb") as file:
            if not os.path.isfile(f"/proc/self/fd/{file.fileno()}"):
                sys.exit(f"The page server cannot serve {path}: it is not a file")
            files["/" + name] = (file.read(), TYPES.get(os.path.splitext(name)[1],
                                                       "application/octet-stream"))
    return files


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def handler_for(files, host, first):
    class Page(http.server.BaseHTTPRequestHandler):
        server_version = "orvex-page"
        sys_version = ""

        def answer(self, status, body=b"", kind="text/plain; charset=utf-8", extra=()):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("X-Content-Type-Options", "nosniff")
            for header in extra:
                self.send_header(*header)
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)

        def do_GET(self):
            if self.headers.get("Host") != host:
                self.answer(421, b"This server answers only to " + host.encode() + b".\n")
                return
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            if path == "/":
                self.answer(302, extra=[("Location", first)])
            elif path in files:
                body, kind = files[path]
                self.answer(200, body, kind)
            else:
                self.answer(404, b"Not the page's.\n")

        do_HEAD = do_GET

        def log_message(self, *arguments):
            pass  # each request is the user's own; errors still reach standard error

    return Page


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[2])
    paths = sys.argv[1:]
    files = read_page(paths)
    try:
        server = Server(("127.0.0.1", 0), None)
    except OSError as error:
        sys.exit(f"The page server cannot listen on 127.0.0.1: {error.strerror}")
    port = server.server_address[1]
    host = f"127.0.0.1:{port}"
    server.RequestHandlerClass = handler_for(files, host, "/" + os.path.basename(paths[0]))
    if os.geteuid() == 0:
        nobody = 65534
        # A folder removed while open stays empty for good: nothing can be
        # made in it, and nothing is left of it when the server ends.
        jail = tempfile.mkdtemp()
        descriptor = os.open(jail, os.O_RDONLY | os.O_DIRECTORY)
        os.rmdir(jail)
        os.fchdir(descriptor)
        os.close(descriptor)
        os.chroot(".")
        os.chdir("/")
        os.setgroups([])
        os.setgid(nobody)
        os.setuid(nobody)

    def stop(*_):
        # From another thread: shutdown waits for the serving loop to end.
        threading.Thread(target=server.shutdown).start()

    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stop)
    def await_caller():
        # The caller holds the other end of standard input: its end is the
        # caller's. Read unbuffered, so that no lock is held at exit.
        while os.read(0, 4096):
            pass
        stop()

    threading.Thread(target=await_caller, daemon=True).start()
    print(f"Serving http://{host}/", flush=True)
    server.serve_forever()
    server.server_close()


if __name__ == "__main__":
    main()
