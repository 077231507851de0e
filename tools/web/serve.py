#!/usr/bin/env python3
"""Serves the browser build (build-web/page) for a phone or tablet on the same network.

    tools/web/serve.py [--port 8000] [--dir build-web/page] [--bind 0.0.0.0]

Python's own static server, with the types a browser insists on (WebAssembly must come as
application/wasm to start while it downloads) and no caching by the browser's HTTP cache: the
page's service worker keeps the files for offline play instead, so a rebuilt game shows up on
the next reload.
"""
import argparse
import functools
import http.server
import os
import socket
import sys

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


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


def lan_address():
    """The address other machines on the network reach this one by (no packet is sent)."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("10.255.255.255", 1))
            return s.getsockname()[0]
        except OSError:
            return None


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="0.0.0.0", help="0.0.0.0: every network; 127.0.0.1: this machine only")
    parser.add_argument("--dir", default=os.path.join(root, "build-web", "page"))
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    page = os.path.abspath(args.dir)
    if not os.path.isfile(os.path.join(page, "index.html")):
        sys.exit(f"serve: {page} has no index.html; build it first: scripts/web-build.sh")
    server = http.server.ThreadingHTTPServer((args.bind, args.port), functools.partial(Handler, directory=page))
    server.quiet = args.quiet
    port = server.server_address[1]
    print(f"serving {page}", flush=True)
    print(f"  on this machine: http://localhost:{port}/", flush=True)
    lan = lan_address()
    if lan and args.bind != "127.0.0.1":
        print(f"  on the network:  http://{lan}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
