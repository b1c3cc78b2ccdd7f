#!/usr/bin/env python3
"""Measures what a flood of TCP connections costs the host's game, and
whether a browser friend still gets in, for docs/performance.md.

First, the host's processor and pace in a match with the second player (a
native joiner straight to the host), without and with strangers opening TCP
connections to its port at RATE a second, as tools/measure_net.py measures
them: in turn a link that sends nothing, half a request head, a whole GET,
an upgrade with a wrong Origin and a head over 8 KB, each kept open until
the host closes it.

Then a headless host at its menu while strangers flood it so from ADDRESSES
loopback addresses 127.0.1.1 on, and a browser friend (a WebSocket client
of this script's, from 127.0.0.1) joining every two seconds: the time from
its connect to the host's welcome.

    tools/tcp_flood.py build/default/rally/rally [--runs N] [SECONDS_A_CASE]
"""
import base64
import os
import random
import re
import resource
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure_net  # noqa: E402

RATES = [300, 1000]
FRIEND_CASES = [(300, 3), (1000, 3), (300, 100), (1000, 100)]
HOST_SCRIPT = "600000 close\n"


def request(host, line="GET /", more=""):
    return f"{line} HTTP/1.1\r\nHost: {host}\r\n{more}\r\n".encode()


class TcpFlood(threading.Thread):
    """Strangers' TCP connections at `rate` a second, each kept until the
    host closes it. The same shape as measure_net.Flood: sent, answers, stop."""

    def __init__(self, host_port, rate=1000, addresses=8):
        super().__init__(daemon=True)
        self.port = host_port
        self.rate = rate
        self.sources = [f"127.0.{1 + n // 250}.{1 + n % 250}" for n in range(addresses)]
        self.open = []
        self.sent = 0
        self.answers = 0  # links the host answered with anything
        self.refused = 0  # connections the system refused (a full backlog)
        self.stop = False
        host = f"127.0.0.1:{host_port}"
        upgrade = ("Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: http://elsewhere.example\r\n")
        self.kinds = [b"", request(host)[:20], request(host), request(host, "GET /play", upgrade),
                      request(host, more="X-Long: " + "a" * 8500 + "\r\n")]

    def opened(self):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.bind((self.sources[self.sent % len(self.sources)], 0))
        sock.setblocking(False)
        try:
            sock.connect(("127.0.0.1", self.port))
        except BlockingIOError:
            pass
        except OSError:
            self.refused += 1
            sock.close()
            return
        self.open.append([sock, self.kinds[self.sent % len(self.kinds)], False])

    def run(self):
        started = time.monotonic()
        while not self.stop:
            due = int((time.monotonic() - started) * self.rate)
            while self.sent < due:
                self.opened()
                self.sent += 1
            kept = []
            for entry in self.open:
                sock, left, answered = entry
                try:
                    if left:
                        entry[1] = left[sock.send(left):]
                    data = sock.recv(65536)
                    if not data:
                        sock.close()
                        continue
                    if not answered:
                        self.answers += 1
                        entry[2] = True
                except (BlockingIOError, InterruptedError):
                    pass
                except OSError:
                    sock.close()
                    continue
                kept.append(entry)
            self.open = kept
            time.sleep(0.002)
        for sock, _, _ in self.open:
            sock.close()


def browser_joins(port, code):
    """A browser friend's join: connect, upgrade, hello; seconds to the welcome, and how it ended."""
    started = time.monotonic()
    try:
        sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        host = f"127.0.0.1:{port}"
        sock.sendall(request(host, "GET /play", f"Upgrade: websocket\r\nConnection: Upgrade\r\n"
                             f"Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: {key}\r\nOrigin: http://{host}\r\n"))
        answer = b""
        while b"\r\n\r\n" not in answer:
            data = sock.recv(4096)
            if not data:
                return time.monotonic() - started, "closed before the upgrade"
            answer += data
        if not answer.startswith(b"HTTP/1.1 101"):
            return time.monotonic() - started, answer.split(b"\r\n")[0].decode()
        rest = answer.split(b"\r\n\r\n", 1)[1]
        hello = bytes([1]) + struct.pack("<I", 0) + code.replace("-", "").encode()
        mask = os.urandom(4)
        sock.sendall(bytes([0x82, 0x80 | len(hello)]) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(hello)))
        while True:
            while len(rest) < 2:
                data = sock.recv(4096)
                if not data:
                    return time.monotonic() - started, "closed before the welcome"
                rest += data
            length = rest[1] & 0x7F
            opcode = rest[0] & 0x0F
            header = 2 + (2 if length == 126 else 0)
            while len(rest) < header:
                rest += sock.recv(4096)
            if length == 126:
                length = struct.unpack(">H", rest[2:4])[0]
            while len(rest) < header + length:
                rest += sock.recv(4096)
            payload, rest = rest[header:header + length], rest[header + length:]
            if opcode == 2:
                took = time.monotonic() - started
                sock.close()
                return took, "welcomed" if payload[:1] == b"\x01" else f"packet {payload[:1].hex()}"
    except OSError as error:
        return time.monotonic() - started, str(error)


def measure_pace(runs):
    for attempt in range(runs):
        with tempfile.TemporaryDirectory() as folder:
            quiet = measure_net.run(1, os.path.join(folder, "quiet"), relayed=False)
            print(f"run {attempt + 1}: host with the player, no flood: {quiet['cpu']:5.1f} % of a core; "
                  f"{measure_net.pace(quiet)}")
            for rate in RATES:
                measure_net.Flood = lambda port, rate=rate: TcpFlood(port, rate)
                flooded = measure_net.run(1, os.path.join(folder, f"flood{rate}"), relayed=False, flood=True)
                print(f"  with {flooded['flooded']:.0f} TCP connections a second: {flooded['cpu']:5.1f} % of a core; "
                      f"{measure_net.pace(flooded)}; {flooded['answers']} answered")


def measure_friend(seconds):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "host.script"), "w") as f:
            f.write(HOST_SCRIPT)
        environment = dict(os.environ, HEADLESS_SCRIPT=os.path.join(folder, "host.script"),
                           HEADLESS_OUT=os.path.join(folder, "host-out"))
        host = subprocess.Popen([measure_net.RALLY, "--host", "0"], cwd=folder, env=environment,
                                stdout=subprocess.PIPE, text=True)
        found = re.match(r"hosting on port (\d+), join code (\S+)", host.stdout.readline())
        port, code = int(found.group(1)), found.group(2)
        try:
            for rate, addresses in FRIEND_CASES:
                strangers = TcpFlood(port, rate, addresses)
                strangers.start()
                time.sleep(2.5)
                joins = []
                until = time.monotonic() + seconds
                while time.monotonic() < until:
                    joins.append(browser_joins(port, code))
                    time.sleep(max(0.0, 2 - joins[-1][0]))
                strangers.stop = True
                strangers.join()
                times = [took for took, _ in joins]
                ended = sorted({how for _, how in joins})
                print(f"{rate:5d} a second from {addresses:3d} addresses ({strangers.sent} connections, "
                      f"{strangers.refused} refused by the system): {len(joins)} joins, {min(times):.3f} to "
                      f"{max(times):.3f} s; ended: {', '.join(ended)}")
                time.sleep(3)
        finally:
            host.terminate()
            host.wait()


def main():
    arguments = [a for a in sys.argv[2:]]
    runs = 1
    if "--runs" in arguments:
        at = arguments.index("--runs")
        runs = int(arguments[at + 1])
        del arguments[at:at + 2]
    seconds = float(arguments[0]) if arguments else 20
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    print(f"load average at the start: {open('/proc/loadavg').read().split()[:3]}")
    measure_pace(runs)
    measure_friend(seconds)
    print(f"load average at the end: {open('/proc/loadavg').read().split()[:3]}")


if __name__ == "__main__":
    main()
