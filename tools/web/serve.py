#!/usr/bin/env python3
"""Serves the browser build (build-web/page) to this machine, or with --lan to a phone or tablet on the same network.

    tools/web/serve.py [--port 8000] [--dir build-web/page] [--lan | --bind ADDRESS] [--record FILE]

It answers on this machine only (127.0.0.1) unless asked for the network: --lan (every network
of this machine, 0.0.0.0) or --bind with an address. Then it prints the address to open on the
phone.

Python's own static server, with what a browser needs and what a web host would do:
- the types a browser insists on (WebAssembly must come as application/wasm to start compiling
  while it downloads);
- the compressed copy that the build put beside a file (x.gz beside x), sent as x with
  Content-Encoding: gzip to a browser that takes gzip, while it still holds x's bytes;
- the files named by their contents (pelita.<hash>.wasm, ...) kept by the browser for good, as
  their bytes never change under that name, and everything else asked again each time, so a
  rebuilt game shows up on the next look for an update.
It serves only the regular files of the folder: a name whose real path leaves the folder (a
link out, a ".." above it) is not found, nor is a socket, a pipe or a device (never waited on),
a dotfile or anything in a dot-folder, or a folder's listing (a folder's own index.html is
served for "dir/"). A path no browser sends (a NUL, a broken percent-encoding) gets a 400.
--record writes one JSON line per answer (path, status, body bytes sent, encoding), to see
what a browser fetched.
"""
import argparse
import email.utils
import functools
import gzip
import http.server
import ipaddress
import json
import os
import re
import socket
import stat as stat_kind
import sys
import threading
import urllib.parse

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".md": "text/plain; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
    ".png": "image/png",
}
# A name with its contents' hash in it: pelita.0123456789abcdef.wasm
CONTENT_NAMED = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")
# A percent sign that does not start two hex digits.
BROKEN_PERCENT = re.compile(r"%(?![0-9A-Fa-f]{2})")


class BadPath(ValueError):
    """A request path that no browser sends."""


def request_names(target):
    """The names a request's path gives below the served folder, and whether it names a folder
    (ends in a slash). A path that is not absolute, holds a broken percent-encoding, bytes that
    are not UTF-8 or a control character (a NUL), or climbs above the folder raises BadPath."""
    path = target.split("?", 1)[0].split("#", 1)[0]
    if not path.startswith("/") or BROKEN_PERCENT.search(path):
        raise BadPath(target)
    try:
        text = urllib.parse.unquote_to_bytes(path).decode("utf-8")
    except UnicodeDecodeError:
        raise BadPath(target) from None
    if any(ord(c) < 0x20 or ord(c) == 0x7F for c in text):
        raise BadPath(target)
    names = []
    parts = text.split("/")
    for name in parts:
        if name in ("", "."):
            continue
        if name == "..":
            if not names:
                raise BadPath(target)
            names.pop()
            continue
        names.append(name)
    return names, parts[-1] in ("", ".", "..")


def open_regular(path):
    """The file at `path` opened for reading if it is a regular file, else None. Opened without
    waiting, so a pipe put there after a look is refused, never waited on."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_NOFOLLOW | os.O_CLOEXEC)
    except OSError:
        return None
    try:
        if not stat_kind.S_ISREG(os.fstat(fd).st_mode):
            os.close(fd)
            return None
        os.set_blocking(fd, True)
        return os.fdopen(fd, "rb")
    except OSError:
        os.close(fd)
        return None


def takes_gzip(accept_encoding):
    """Whether an Accept-Encoding header allows gzip (not given with q=0)."""
    for part in (accept_encoding or "").split(","):
        name, _, params = part.strip().partition(";")
        if name.strip().lower() in ("gzip", "*"):
            q = params.strip()
            if not q.startswith("q="):
                return True
            # A weight that is no number is a header no browser sends: the plain file is sent.
            try:
                return float(q[2:] or 0) != 0
            except ValueError:
                return False
    return False


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def locate(self, path):
        """The real path of what `path` (a path in the folder, links not followed yet) is, if it
        stays inside the folder and passes through no dotfile or dot-folder; else None."""
        root = self.server.root
        real = os.path.realpath(path)
        if real == root:
            return real
        if not real.startswith(root + os.sep):
            return None
        if any(name.startswith(".") for name in os.path.relpath(real, root).split(os.sep)):
            return None
        return real

    def regular_file(self, path):
        """The real path of the regular file at `path` in the folder, or None."""
        real = self.locate(path)
        try:
            return real if real and stat_kind.S_ISREG(os.stat(real).st_mode) else None
        except OSError:
            return None

    def send_head(self):
        try:
            names, names_folder = request_names(self.path)
        except BadPath:
            self.send_error(400, "Bad request path")
            return None
        if any(name.startswith(".") for name in names):
            self.send_error(404, "File not found")
            return None
        path = os.path.join(self.server.root, *names)
        real = self.locate(path)
        folder = bool(real) and os.path.isdir(real)
        if folder:
            if not names_folder:
                # The folder's own address, so that the page's relative names resolve in it;
                # made from the names, so it cannot become another host's address ("//host").
                query = self.path.split("#", 1)[0].partition("?")[2]
                location = "/" + "".join(urllib.parse.quote(name) + "/" for name in names)
                self.send_response(301)
                self.send_header("Location", location + ("?" + query if query else ""))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            path = os.path.join(path, "index.html")
        real = self.regular_file(path)
        # A file named as a folder ("a.txt/") is not there.
        if not real or (names_folder and not folder):
            self.send_error(404, "File not found")
            return None
        packed = self.regular_file(path + ".gz")
        has_packed = packed is not None and self.server.packed_copy_of(real, packed)
        self.encoding = "gzip" if has_packed and takes_gzip(self.headers.get("Accept-Encoding")) else None
        f = open_regular(packed if self.encoding else real)
        try:
            stat = os.stat(real)
        except OSError:  # gone since it was looked at
            stat = None
        if f is None or stat is None:
            if f is not None:
                f.close()
            self.send_error(404, "File not found")
            return None
        since = self.headers.get("If-Modified-Since")
        if since and not self.headers.get("If-None-Match"):
            try:
                unchanged = int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, OverflowError):
                unchanged = False
            if unchanged:
                f.close()
                self.send_response(304)
                self.send_caching(path, has_packed)
                self.end_headers()
                return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if self.encoding:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.send_caching(path, has_packed)
        self.end_headers()
        return f

    def send_caching(self, path, has_packed):
        if CONTENT_NAMED.search(path):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        if has_packed:
            self.send_header("Vary", "Accept-Encoding")

    def do_GET(self):
        self.status, self.sent, self.encoding = None, 0, None
        f = self.send_head()
        if f:
            try:
                while chunk := f.read(64 * 1024):
                    self.wfile.write(chunk)
                    self.sent += len(chunk)
            except ConnectionError:
                pass  # the browser went away (a reload): what was sent is recorded
            finally:
                f.close()
        self.record()

    def send_response(self, code, message=None):
        self.status = code
        super().send_response(code, message)

    def record(self):
        if not self.server.record:
            return
        line = {"path": self.path, "status": self.status, "bytes": self.sent, "encoding": self.encoding}
        with self.server.record_lock, open(self.server.record, "a", encoding="utf-8") as out:
            out.write(json.dumps(line) + "\n")

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.record = None
        self.record_lock = threading.Lock()
        self.verdicts = {}
        self.verdicts_lock = threading.Lock()

    def packed_copy_of(self, path, packed):
        """Whether `packed` holds the bytes of `path` now: a file changed after the build (a test
        that writes a new version into the folder) is sent as it is, not as its old copy.
        Checked once per pair of file states."""
        try:
            a, b = os.stat(path), os.stat(packed)
        except OSError:
            return False
        key = (path, a.st_mtime_ns, a.st_size, b.st_mtime_ns, b.st_size)
        with self.verdicts_lock:
            if key in self.verdicts:
                return self.verdicts[key]
        packed_file, plain_file = open_regular(packed), open_regular(path)
        try:
            if packed_file is None or plain_file is None:
                same = False
            else:
                with gzip.GzipFile(fileobj=packed_file) as g:
                    same = g.read() == plain_file.read()
        except (OSError, EOFError):
            same = False
        finally:
            for f in (packed_file, plain_file):
                if f is not None:
                    f.close()
        with self.verdicts_lock:
            self.verdicts[key] = same
        return same


def lan_address():
    """The address other machines on the network reach this one by (no packet is sent)."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("10.255.255.255", 1))
            return s.getsockname()[0]
        except OSError:
            return None


def on_this_machine_only(bind):
    """Whether an address to bind to is reached from this machine alone (127.x, ::1, localhost)."""
    if bind == "localhost":
        return True
    try:
        return ipaddress.ip_address(bind).is_loopback
    except ValueError:
        return False


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000)
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--lan", action="store_true", help="answer on every network of this machine (0.0.0.0)")
    where.add_argument("--bind", default="127.0.0.1", help="the address to answer on (127.0.0.1: this machine only)")
    parser.add_argument("--dir", default=os.path.join(root, "build-web", "page"))
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("--record", help="a file to add one JSON line to per answer")
    args = parser.parse_args()
    bind = "0.0.0.0" if args.lan else args.bind
    page = os.path.abspath(args.dir)
    if not os.path.isfile(os.path.join(page, "index.html")):
        sys.exit(f"serve: {page} has no index.html; build it first: scripts/web-build.sh")
    server = Server((bind, args.port), functools.partial(Handler, directory=page))
    server.root = os.path.realpath(page)
    server.quiet = args.quiet
    server.record = os.path.abspath(args.record) if args.record else None
    port = server.server_address[1]
    every_network = bind in ("", "0.0.0.0")
    print(f"serving {page}", flush=True)
    if every_network or bind in ("127.0.0.1", "localhost"):
        print(f"  on this machine: http://localhost:{port}/", flush=True)
    else:
        print(f"  on this machine: http://{bind}:{port}/", flush=True)
    if not on_this_machine_only(bind):
        lan = lan_address() if every_network else bind
        if lan:
            print(f"  on the network:  http://{lan}:{port}/", flush=True)
        else:
            print("  on the network:  no address of this machine found", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
