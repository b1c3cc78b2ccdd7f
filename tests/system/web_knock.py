#!/usr/bin/env python3
"""A browser's first steps at the host's TCP door, for the home-router test
(router_test.sh): the joiner page, or a WebSocket upgrade to /play.

Connects to ADDRESS:PORT and sends the Host HOST. Without ORIGIN it asks for
the page and prints the status and "page" when the answer is the joiner page;
with ORIGIN it asks to upgrade /play and prints the status (101 when taken);
with a join CODE too, it then joins as a browser joiner does, a hello in one
binary message, and prints the status and the host's answer ("welcome player",
"welcome watcher", "refused" or "nothing"), then leaves with a quit, so that
the seat it took is free again at once.
Exit 1 when nothing could be read within 5 s.
Usage: web_knock.py ADDRESS PORT HOST [ORIGIN [CODE]]
"""
import base64
import os
import socket
import struct
import sys

address, port, host = sys.argv[1], int(sys.argv[2]), sys.argv[3]
origin = sys.argv[4] if len(sys.argv) > 4 else None
code = sys.argv[5].replace("-", "").upper() if len(sys.argv) > 5 else None


def message(payload):
    """One binary WebSocket message from a client: masked, as a browser's is."""
    mask = os.urandom(4)
    head = bytes([0x82])
    head += bytes([0x80 | len(payload)]) if len(payload) < 126 else bytes([0x80 | 126]) + struct.pack(">H", len(payload))
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def next_message(link, pending):
    """The next data message's payload from the host (pings and empty ones
    passed over), or None when the link ends first."""
    while True:
        while len(pending) >= 2:
            length, at = pending[1] & 0x7F, 2
            if length == 126:
                if len(pending) < 4:
                    break
                length, at = struct.unpack(">H", pending[2:4])[0], 4
            elif length == 127:
                if len(pending) < 10:
                    break
                length, at = struct.unpack(">Q", pending[2:10])[0], 10
            if len(pending) < at + length:
                break
            opcode, payload = pending[0] & 0x0F, bytes(pending[at:at + length])
            del pending[:at + length]
            if opcode == 0x8:
                return None
            if opcode == 0x2 and payload:
                return payload
        got = link.recv(65536)
        if not got:
            return None
        pending += got


def join(link, pending):
    hello = bytes([1]) + struct.pack("<I", 0) + b"VPnp" + struct.pack("<H", 2) + code.encode() + bytes(8)
    link.sendall(message(hello))
    answer = next_message(link, pending)
    link.sendall(message(bytes([5]) + struct.pack("<I", 1)))
    if answer is None:
        return "nothing"
    if answer[0] == 1 and len(answer) > 1:
        return "welcome " + ("player" if answer[1] == 1 else "watcher")
    return "refused" if answer[0] == 2 else "nothing"

if origin is None:
    request = "GET / HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n" % host
else:
    key = base64.b64encode(os.urandom(16)).decode()
    request = ("GET /play HTTP/1.1\r\nHost: %s\r\nOrigin: %s\r\nUpgrade: websocket\r\n"
               "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
               % (host, origin, key))

answer = b""
joined = "nothing"
try:
    with socket.create_connection((address, port), timeout=5) as link:
        link.sendall(request.encode())
        while True:
            got = link.recv(65536)
            if not got:
                break
            answer += got
            # An upgrade's head is all there is to read; the page ends with the link.
            if origin is not None and b"\r\n\r\n" in answer:
                break
        if code is not None and answer.startswith(b"HTTP/1.1 101"):
            pending = bytearray(answer.partition(b"\r\n\r\n")[2])
            joined = join(link, pending)
except OSError as error:
    if not answer:
        print("no answer: %s" % error)
        sys.exit(1)

head, _, body = answer.partition(b"\r\n\r\n")
words = head.split(b" ", 2)
status = words[1].decode() if len(words) > 1 else "unreadable"
if code is not None and status == "101":
    print(status + " " + joined)
else:
    print(status + (" page" if origin is None and b'<html lang="en">' in body else ""))
