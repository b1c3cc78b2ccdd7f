#!/usr/bin/env python3
"""Measures whether strangers who start network links and never finish them
can keep a friend out: a headless host (rally --host 0), strangers sending
ENet connection attempts (each a new link, never finished: the host's answer
is never read) at RATE a second from ADDRESSES loopback addresses
127.0.1.1 on, and meanwhile a friend (rally --join from 127.0.0.1) joining
every two seconds. Prints, for each case, how long each of the friend's
joins took, from starting rally --join to its end just after the welcome
(its key script closes it 1 ms in), and how it ended. For
docs/performance.md.

    tools/half_open_flood.py build/default/rally/rally [SECONDS_A_CASE]
"""
import os
import random
import re
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

CASES = [(30, 3), (300, 3), (30, 100), (300, 100)]
HOST_SCRIPT = "12000 text Ada\n10 key Enter\n10 key Space\n3240 key Down\n200 key Enter\n600000 close\n"


def connect_attempt():
    """An ENet connect command as the library sends one: no peer yet, a sent
    time, the connect acknowledged and reliable, then its fields, with a new
    connection number each time."""
    header = struct.pack(">HH", 0x8000 | 0xFFF, random.getrandbits(16))
    command = struct.pack(">BBH", 0x80 | 2, 0xFF, 1)
    body = struct.pack(">HBBIIIIIIIIII", 0, 0xFF, 0xFF, 1392, 32768, 2, 0, 0, 5000, 2, 2,
                       random.getrandbits(32), 0)
    return header + command + body


class Strangers(threading.Thread):
    def __init__(self, port, rate, addresses):
        super().__init__(daemon=True)
        self.target = ("127.0.0.1", port)
        self.rate = rate
        self.sockets = []
        for n in range(addresses):
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sock.bind((f"127.0.{1 + n // 250}.{1 + n % 250}", 0))
            sock.setblocking(False)
            self.sockets.append(sock)
        self.sent = 0
        self.stop = False

    def run(self):
        started = time.monotonic()
        while not self.stop:
            due = int((time.monotonic() - started) * self.rate)
            while self.sent < due:
                try:
                    self.sockets[self.sent % len(self.sockets)].sendto(connect_attempt(), self.target)
                except OSError:
                    pass
                self.sent += 1
            time.sleep(0.002)
        for sock in self.sockets:
            sock.close()


def friend_joins(rally, port, code, folder):
    script = os.path.join(folder, "friend.script")
    with open(script, "w") as f:
        f.write("1 close\n")
    environment = dict(os.environ, HEADLESS_SCRIPT=script, HEADLESS_OUT=os.path.join(folder, "friend-out"))
    started = time.monotonic()
    run = subprocess.run([rally, "--join", f"127.0.0.1:{port}", code], env=environment, capture_output=True,
                         text=True, timeout=30)
    took = time.monotonic() - started
    return took, run.returncode, run.stderr.strip()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    rally = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "host.script"), "w") as f:
            f.write(HOST_SCRIPT)
        with open(os.path.join(folder, "delay.txt"), "w") as f:
            f.write("2000\r\n")
        environment = dict(os.environ, HEADLESS_SCRIPT=os.path.join(folder, "host.script"),
                           HEADLESS_OUT=os.path.join(folder, "host-out"))
        host = subprocess.Popen([rally, "--host", "0"], cwd=folder, env=environment, stdout=subprocess.PIPE,
                                text=True)
        line = host.stdout.readline()
        found = re.match(r"hosting on port (\d+), join code (\S+)", line)
        if not found:
            sys.exit(f"no hosting line: {line!r}")
        port, code = int(found.group(1)), found.group(2)
        try:
            for rate, addresses in CASES:
                strangers = Strangers(port, rate, addresses)
                strangers.start()
                time.sleep(2.5)  # the strangers' links fill what they can
                joins = []
                until = time.monotonic() + seconds
                while time.monotonic() < until:
                    joins.append(friend_joins(rally, port, code, folder))
                    time.sleep(max(0.0, 2 - joins[-1][0]))
                strangers.stop = True
                strangers.join()
                sent = strangers.sent
                times = [took for took, status, _ in joins]
                ended = sorted({f"{status} {error}".strip() for _, status, error in joins})
                print(f"{rate:4d} a second from {addresses:3d} addresses ({sent} attempts): {len(joins)} joins, "
                      f"{min(times):.3f} to {max(times):.3f} s; ended: {', '.join(ended)}")
                time.sleep(3)  # the strangers' last links go
        finally:
            host.terminate()
            host.wait()


if __name__ == "__main__":
    main()
