#!/usr/bin/env python3
"""A slow TCP link for the measuring scripts (tests/web/measure_joiner_slow.js):
listens on 127.0.0.1 (a free port, printed as "port N") and carries each
connection to 127.0.0.1:TARGET at RATE bytes a second each way; a TARGET of
"-" is read from the first line of standard input after the port is printed,
for a target that must know the link's port before it starts.

Like a slow link's bottleneck it holds only QUEUE bytes each way, and its
sockets' own buffers are kept small, so that a sender meets the link's pace
at its own socket, as over a slow Wi-Fi, rather than in megabytes of
loopback buffers.

    tools/slow_link.py TARGET [RATE [QUEUE]]
"""
import selectors
import socket
import sys
import time

KERNEL_BUFFER = 4096  # the kernel doubles it


def small(sock):
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, KERNEL_BUFFER)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, KERNEL_BUFFER)
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return sock


class Direction:
    """Bytes from one socket to the other at the link's rate."""

    def __init__(self, source, sink, rate, queue):
        self.source, self.sink, self.rate, self.limit = source, sink, rate, queue
        self.waiting = bytearray()
        self.allowance = 0.0
        self.last = time.monotonic()
        self.ended = False

    def read(self):
        try:
            data = self.source.recv(self.limit - len(self.waiting))
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            data = b""
        if not data:
            self.ended = True
        self.waiting += data

    def wants_to_read(self):
        return not self.ended and len(self.waiting) < self.limit

    def send(self):
        now = time.monotonic()
        self.allowance = min(self.allowance + (now - self.last) * self.rate, 1500.0)
        self.last = now
        take = min(len(self.waiting), int(self.allowance))
        if take <= 0:
            return True
        try:
            sent = self.sink.send(self.waiting[:take])
        except (BlockingIOError, InterruptedError):
            return True
        except OSError:
            return False
        del self.waiting[:sent]
        self.allowance -= sent
        if self.ended and not self.waiting:
            try:
                self.sink.shutdown(socket.SHUT_WR)
            except OSError:
                pass
        return True


def main():
    target = sys.argv[1]
    rate = float(sys.argv[2]) if len(sys.argv) > 2 else 256000 / 8
    queue = int(sys.argv[3]) if len(sys.argv) > 3 else 16384
    listener = small(socket.socket())
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    listener.setblocking(False)
    print(f"port {listener.getsockname()[1]}", flush=True)
    target = int(sys.stdin.readline() if target == "-" else target)
    links = []  # pairs of directions
    while True:
        reading = selectors.DefaultSelector()
        reading.register(listener, selectors.EVENT_READ, None)
        for pair in links:
            for direction in pair:
                if direction.wants_to_read():
                    reading.register(direction.source, selectors.EVENT_READ, direction)
        for key, _ in reading.select(timeout=0.002):
            if key.data is None:
                near, _ = listener.accept()
                far = small(socket.socket())
                far.connect(("127.0.0.1", target))
                small(near)
                near.setblocking(False)
                far.setblocking(False)
                links.append((Direction(near, far, rate, queue), Direction(far, near, rate, queue)))
            else:
                key.data.read()
        reading.close()
        for pair in list(links):
            alive = all(direction.send() for direction in pair)
            done = all(direction.ended and not direction.waiting for direction in pair)
            if not alive or done:
                for direction in pair:
                    direction.source.close()
                links.remove(pair)


if __name__ == "__main__":
    main()
