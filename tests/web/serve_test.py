"""The page's local server (tools/web/serve.py) serves the regular files of its folder and
nothing else, answers a path no browser sends with a 400 and goes on answering, and binds to
this machine alone unless asked.

    python3 -m unittest tests/web/serve_test.py
"""
import gzip
import http.client
import json
import os
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web", "serve.py")
# Long enough for a loaded machine, short enough that a request the server waits on (a pipe)
# fails the test instead of hanging it.
TIMEOUT = 5


def start(folder, *args):
    """Starts the server on a free port; returns the process and the lines it printed up to the
    address that scripts/web-test.sh reads."""
    proc = subprocess.Popen(
        [sys.executable, SERVE, "--port", "0", "--dir", folder, *args],
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
    )
    lines = []
    while True:
        line = proc.stdout.readline()
        if not line:
            proc.kill()
            raise AssertionError(f"the server stopped: {lines} {proc.stderr.read()}")
        lines.append(line.rstrip("\n"))
        if line.startswith("  on this machine: http://"):
            break
    # A server asked for the network says where after its own address.
    if "--lan" in args:
        lines.append(proc.stdout.readline().rstrip("\n"))
    return proc, lines


def port_of(lines):
    address = next(l for l in lines if l.startswith("  on this machine: "))
    return int(address.rsplit(":", 1)[1].rstrip("/"))


def stop(proc):
    proc.terminate()
    try:
        _, err = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        _, err = proc.communicate()
    return err


def raw_request(port, target, host="127.0.0.1"):
    """Sends a request line as bytes (http.client refuses a NUL) and returns the status, or None
    when the connection closed without an answer."""
    with socket.create_connection((host, port), timeout=TIMEOUT) as s:
        s.sendall(b"GET " + target + b" HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n")
        answer = b""
        while chunk := s.recv(65536):
            answer += chunk
    if not answer:
        return None
    return int(answer.split(b" ", 2)[1])


def reaches(host, port):
    try:
        with socket.create_connection((host, port), timeout=TIMEOUT):
            return True
    except OSError:
        return False


class ServedFolder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        outside = os.path.join(cls.work, "outside")
        page = cls.page = os.path.join(cls.work, "page")
        os.makedirs(outside)
        os.makedirs(os.path.join(page, "room"))
        os.makedirs(os.path.join(page, "empty"))
        os.makedirs(os.path.join(page, ".git"))

        def write(name, data):
            with open(os.path.join(cls.work, name), "wb") as f:
                f.write(data)

        write("outside/secret.txt", b"outside the folder")
        write("page/index.html", b"<p>the page</p>")
        write("page/room/index.html", b"<p>a room</p>")
        write("page/empty/note.txt", b"a note")
        write("page/.env", b"a dotfile")
        write("page/.git/config", b"in a dot-folder")
        write("page/empty/.hidden", b"a dotfile below")
        write("page/game.js", b"let game = 1;\n" * 50)
        write("page/game.js.gz", gzip.compress(b"let game = 1;\n" * 50))
        write("page/pelita.0123456789abcdef.wasm", b"\0asm")
        write("page/slow.js", b"let slow = 1;")
        os.symlink(os.path.join(outside, "secret.txt"), os.path.join(page, "out.txt"))
        os.symlink("../outside", os.path.join(page, "out"))
        os.symlink("game.js", os.path.join(page, "same.js"))
        os.symlink(".env", os.path.join(page, "env.txt"))
        os.mkfifo(os.path.join(page, "pipe"))
        # A pipe where the compressed copy would be: looking for the copy must not wait on it.
        os.mkfifo(os.path.join(page, "slow.js.gz"))
        cls.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        cls.listener.bind(os.path.join(page, "socket"))
        cls.record = os.path.join(cls.work, "fetched.jsonl")
        cls.proc, cls.lines = start(page, "--quiet", "--record", cls.record)
        cls.port = port_of(cls.lines)

    @classmethod
    def tearDownClass(cls):
        cls.err = stop(cls.proc)
        cls.listener.close()
        shutil.rmtree(cls.work)

    def get(self, target, headers=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=TIMEOUT)
        try:
            conn.request("GET", target, headers=headers or {})
            response = conn.getresponse()
            return response.status, response.read(), response
        finally:
            conn.close()

    def test_each_name_gets_its_answer(self):
        cases = [
            ("/", 200, b"<p>the page</p>"),
            ("/?scene=hewan1", 200, b"<p>the page</p>"),
            ("/room/", 200, b"<p>a room</p>"),
            ("/empty/note.txt", 200, b"a note"),
            ("/same.js", 200, b"let game = 1;\n" * 50),  # a link that stays in the folder
            ("/room/../index.html", 200, b"<p>the page</p>"),
            ("/slow.js", 200, b"let slow = 1;"),
            # No listing of a folder, however it is asked for.
            ("/empty/", 404, None),
            ("/empty/#", 404, None),
            ("/empty/?x", 404, None),
            # Links out of the folder.
            ("/out.txt", 404, None),
            ("/out/secret.txt", 404, None),
            ("/out/", 404, None),
            # Dotfiles, dot-folders, and a link to a dotfile.
            ("/.env", 404, None),
            ("/.git/config", 404, None),
            ("/.git/", 404, None),
            ("/empty/.hidden", 404, None),
            ("/%2eenv", 404, None),
            ("/env.txt", 404, None),
            # Not regular files: never waited on.
            ("/pipe", 404, None),
            ("/socket", 404, None),
            ("/missing.txt", 404, None),
            ("/empty/note.txt/", 404, None),  # a file is no folder
            # Paths no browser sends.
            ("/a%zz", 400, None),
            ("/a%4", 400, None),
            ("/%ff%fe", 400, None),
            ("/%00", 400, None),
            ("/index.html%00.txt", 400, None),
            ("/../outside/secret.txt", 400, None),
            ("/room/../../outside/secret.txt", 400, None),
            ("/%2e%2e/outside/secret.txt", 400, None),
            ("/..%2foutside/secret.txt", 400, None),
            ("index.html", 400, None),
        ]
        for target, status, body in cases:
            with self.subTest(target=target):
                got, data, _ = self.get(target)
                self.assertEqual(got, status)
                if body is not None:
                    self.assertEqual(data, body)
                self.assertNotIn(b"outside the folder", data)
                self.assertNotIn(b"dot", data)

    def test_a_folder_without_its_slash_is_sent_to_its_address(self):
        for target, location in [("/room", "/room/"), ("/room?x=1", "/room/?x=1"), ("//room", "/room/")]:
            with self.subTest(target=target):
                status, _, response = self.get(target)
                self.assertEqual(status, 301)
                self.assertEqual(response.getheader("Location"), location)

    def test_a_nul_gets_a_400_and_the_server_answers_the_next_request(self):
        # A server of its own, so that what it wrote to its error output is this test's alone.
        proc, lines = start(self.page)
        port = port_of(lines)
        try:
            for target in [b"/\x00", b"/%00", b"/index.html\x00", b"/room/\x00/index.html"]:
                with self.subTest(target=target):
                    self.assertEqual(raw_request(port, target), 400)
                    self.assertEqual(raw_request(port, b"/"), 200)
        finally:
            err = stop(proc)
        self.assertNotIn("Traceback", err)
        self.assertIn('"GET /%00 HTTP/1.1" 400', err)

    def test_a_special_device_is_refused(self):
        device = os.path.join(self.page, "zero")
        try:
            os.mknod(device, stat.S_IFCHR | 0o600, os.makedev(1, 5))
        except PermissionError:
            self.skipTest("making a device needs root")
        try:
            self.assertEqual(self.get("/zero")[0], 404)
        finally:
            os.unlink(device)

    def test_what_the_page_needs_is_kept(self):
        plain = b"let game = 1;\n" * 50
        status, data, response = self.get("/game.js", {"Accept-Encoding": "gzip"})
        self.assertEqual(status, 200)
        self.assertEqual(response.getheader("Content-Encoding"), "gzip")
        self.assertEqual(gzip.decompress(data), plain)
        self.assertEqual(response.getheader("Vary"), "Accept-Encoding")
        self.assertEqual(response.getheader("Cache-Control"), "no-cache")
        self.assertEqual(response.getheader("Content-Type"), "text/javascript")
        for accepted in [None, "gzip;q=0", "br", "gzip;q=x"]:
            with self.subTest(accepted=accepted):
                status, data, response = self.get("/game.js", {"Accept-Encoding": accepted} if accepted else {})
                self.assertEqual((status, data, response.getheader("Content-Encoding")), (200, plain, None))
        status, data, response = self.get("/pelita.0123456789abcdef.wasm")
        self.assertEqual(status, 200)
        self.assertEqual(response.getheader("Content-Type"), "application/wasm")
        self.assertEqual(response.getheader("Cache-Control"), "public, max-age=31536000, immutable")
        since = response.getheader("Last-Modified")
        self.assertEqual(self.get("/pelita.0123456789abcdef.wasm", {"If-Modified-Since": since})[0], 304)

    def test_every_answer_is_recorded(self):
        open(self.record, "w").close()
        self.get("/game.js", {"Accept-Encoding": "gzip"})
        self.get("/.env")
        self.get("/a%zz")
        # An answer is recorded once it has been sent, so its line may come just after the
        # client has read it.
        deadline = time.monotonic() + 5
        while True:
            with open(self.record, encoding="utf-8") as f:
                lines = [json.loads(line) for line in f if line.endswith("\n")]
            if len(lines) >= 3 or time.monotonic() > deadline:
                break
            time.sleep(0.02)
        self.assertEqual(
            [(l["path"], l["status"], l["encoding"]) for l in lines],
            [("/game.js", 200, "gzip"), ("/.env", 404, None), ("/a%zz", 400, None)],
        )
        self.assertEqual(lines[0]["bytes"], os.path.getsize(os.path.join(self.page, "game.js.gz")))


class Binding(unittest.TestCase):
    """A server of this machine only refuses 127.0.0.2, another loopback address: every network
    of the machine would answer there too, so no traffic leaves the machine to tell."""

    def setUp(self):
        self.page = tempfile.mkdtemp()
        with open(os.path.join(self.page, "index.html"), "w") as f:
            f.write("<p>the page</p>")

    def tearDown(self):
        shutil.rmtree(self.page)

    def test_by_default_only_this_machine_is_answered(self):
        proc, lines = start(self.page, "--quiet")
        try:
            port = port_of(lines)
            self.assertEqual(lines[-1], f"  on this machine: http://localhost:{port}/")
            self.assertTrue(reaches("127.0.0.1", port))
            self.assertFalse(reaches("127.0.0.2", port))
        finally:
            stop(proc)

    def test_the_network_is_answered_when_asked(self):
        proc, lines = start(self.page, "--quiet", "--lan")
        try:
            port = port_of(lines)
            self.assertTrue(reaches("127.0.0.2", port))
            self.assertTrue(lines[-1].startswith("  on the network:  "), lines)
        finally:
            stop(proc)

    def test_an_address_given_is_the_one_bound(self):
        proc, lines = start(self.page, "--quiet", "--bind", "127.0.0.2")
        try:
            port = port_of(lines)
            self.assertEqual(lines[-1], f"  on this machine: http://127.0.0.2:{port}/")
            self.assertTrue(reaches("127.0.0.2", port))
            self.assertFalse(reaches("127.0.0.1", port))
        finally:
            stop(proc)


if __name__ == "__main__":
    unittest.main()
